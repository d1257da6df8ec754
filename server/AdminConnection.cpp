/*
 * Runs one administration connection from the greeting through the password challenge to the
 * handling of commands. Received bytes gather in m_in, are cut into messages, and go either to the
 * digest check or to the server, depending on m_phase. Output gathers in m_out and leaves through
 * FlushOutput, which OnSend resumes after the socket was full. Closing lets queued output go
 * first, while Closed is final and makes later queueing and flushing do nothing. The server's
 * fault setting bends this course at several points.
 */
#include "AdminConnection.h"

#include "LoginDigest.h"
#include "StandinServer.h"
#include "StatusPayloads.h"

#include <algorithm>
#include <openssl/rand.h>

namespace {

constexpr std::size_t kReadChunk = 65536;
// Caps one Send at 1 MiB, which also keeps the cast of the length to int in range.
constexpr std::size_t kSendChunk = 1 << 20;

std::string RandomBytes(std::size_t length)
{
    std::string bytes(length, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(length)) != 1) {
        // Without the system's random source a challenge would be guessable: refuse to go on.
        std::abort();
    }
    return bytes;
}

} // namespace

AdminConnection::AdminConnection(StandinServer& server, std::uint64_t number)
    : m_server(server), m_number(number)
{}

// Stores the address before greeting, because Greet decides by it whether a server without a
// password lets the peer in. With SlowAccept the greeting is left to GreetIfDue, one second later
// at the earliest.
void AdminConnection::Start(const std::string& peerAddress)
{
    m_peer = peerAddress;
    if (m_server.GetFault() == Fault::SlowAccept) {
        m_greetingDue = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        return;
    }
    Greet();
}

// Has to be called repeatedly with the current time. Clearing the due time makes the delayed
// greeting happen once, and the phase test passes over a connection dropped while waiting.
void AdminConnection::GreetIfDue(std::chrono::steady_clock::time_point now)
{
    if (m_greetingDue && now >= *m_greetingDue && m_phase == Phase::Greeting) {
        m_greetingDue.reset();
        Greet();
    }
}

void AdminConnection::Greet()
{
    const Fault fault = m_server.GetFault();
    if (fault == Fault::Stall) {
        m_phase = Phase::AwaitingDigest; // reads and ignores everything; never answers
        return;
    }
    if (!m_server.Password().HasPassword() && m_peer != "127.0.0.1") {
        m_server.Note("refused " + m_peer +
                      ": no administration password is set, so only 127.0.0.1 may connect");
        Drop();
        return;
    }
    QueueRaw(Greeting(fault));
    // With no password there is nothing to challenge for, so a local peer is logged on straight
    // after the greeting.
    if (!m_server.Password().HasPassword()) {
        SendLogOn();
        FlushOutput();
        return;
    }
    std::uint8_t lengths[2];
    if (RAND_bytes(lengths, 2) != 1) {
        std::abort();
    }
    // Each part is 8 to 32 bytes long: a random length byte of 60 gives 8 + 60 % 25 = 18.
    m_prefix = RandomBytes(8 + lengths[0] % 25);
    m_suffix = RandomBytes(8 + lengths[1] % 25);
    if (fault == Fault::BadChallenge) {
        // The prefix length claims more bytes than the payload holds.
        std::string payload = ChallengePayload(m_prefix, m_suffix);
        payload[0] = '\x7F';
        payload[1] = '\xFF';
        Queue(AdminMessageType::Command, AdminMessageId::Login, payload);
    } else {
        Queue(AdminMessageType::Command, AdminMessageId::Login, ChallengePayload(m_prefix, m_suffix));
    }
    // Set before flushing, since a failed send drops the connection and a later assignment would
    // overwrite Closed.
    m_phase = Phase::AwaitingDigest;
    FlushOutput();
}

// The reply is queued before the server is told, so whatever the server queues in OnLoggedOn
// follows it. Nothing is flushed here in the ordinary case; Greet and OnReceive do that
// afterwards.
void AdminConnection::SendLogOn()
{
    m_phase = Phase::LoggedOn;
    Queue(AdminMessageType::Reply, AdminMessageId::Login, {});
    m_server.OnLoggedOn(*this);
    InjectLogOnFault();
}

void AdminConnection::InjectLogOnFault()
{
    switch (m_server.GetFault()) {
    case Fault::DropMidMessage: {
        std::string message = Message(AdminMessageType::Status, AdminMessageId::LogLine,
                                      payload::LogLine(LogLineType::Information, "this line is cut short"));
        // Half of a well-formed message goes out, and the connection then closes, leaving the peer
        // with an incomplete one.
        QueueRaw(std::string_view(message).substr(0, message.size() / 2));
        CloseAfterOutput();
        break;
    }
    case Fault::HugeLength:
        QueueRaw(FrameHeader(AdminMessageType::Status, AdminMessageId::LogLine, kHugeLength));
        QueueRaw(payload::LogLine(LogLineType::Information, "the rest of a very long line"));
        break;
    case Fault::GarbageAfterLogon:
        QueueRaw("\xFF\xFF\xFF\xFF\xFFgarbage");
        break;
    default:
        break;
    }
}

void AdminConnection::Queue(AdminMessageType type, AdminMessageId id, std::string_view payload)
{
    if (m_phase == Phase::Closed) {
        return;
    }
    AppendMessage(m_out, type, id, payload);
}

void AdminConnection::QueueRaw(std::string_view bytes)
{
    if (m_phase == Phase::Closed) {
        return;
    }
    m_out.append(bytes);
}

// Sends from m_outSent onwards until the buffer is empty or the socket would block. It may end in
// Drop, so callers must expect the phase to be Closed afterwards.
void AdminConnection::FlushOutput()
{
    if (m_phase == Phase::Closed || m_sendBlocked) {
        return;
    }
    while (m_outSent < m_out.size()) {
        const std::size_t chunk = std::min(kSendChunk, m_out.size() - m_outSent);
        int sent = Send(m_out.data() + m_outSent, static_cast<int>(chunk));
        if (sent < 0) {
            if (WSAGetLastError() == WSAEWOULDBLOCK) {
                m_sendBlocked = true; // OnSend resumes
                break;
            }
            Drop();
            return;
        }
        m_outSent += static_cast<std::size_t>(sent);
        m_totalSent += static_cast<std::uint64_t>(sent);
    }
    if (m_outSent == m_out.size()) {
        m_out.clear();
        m_outSent = 0;
        // The delayed half of CloseAfterOutput: the connection is dropped once the last queued
        // byte has been handed to the socket.
        if (m_phase == Phase::Closing) {
            Drop();
        }
    } else if (m_outSent > (4u << 20)) {
        // Cutting off the sent part moves the rest of the buffer, so it waits until more than 4
        // MiB has been sent. With 5 of 9 MiB sent, 4 MiB remain and m_outSent restarts at 0.
        m_out.erase(0, m_outSent);
        m_outSent = 0;
    }
}

void AdminConnection::CloseAfterOutput()
{
    if (m_phase == Phase::Closed) {
        return;
    }
    m_phase = Phase::Closing;
    FlushOutput();
}

// Closes at once and discards unsent output. Callers such as the loop in OnReceive still read
// m_phase afterwards, so the object must outlive OnConnectionClosed.
void AdminConnection::Drop()
{
    if (m_phase == Phase::Closed) {
        return;
    }
    // Set first, so that a nested Drop during Close or the server's callback returns at once and
    // the server is told once.
    m_phase = Phase::Closed;
    m_out.clear();
    m_outSent = 0;
    Close();
    m_server.OnConnectionClosed(*this);
}

void AdminConnection::OnSend(int nErrorCode)
{
    if (nErrorCode != 0) {
        Drop();
        return;
    }
    m_sendBlocked = false;
    FlushOutput();
}

void AdminConnection::OnClose(int)
{
    Drop();
}

void AdminConnection::OnReceive(int nErrorCode)
{
    // WSAESHUTDOWN is let through to Receive, whose result then decides whether to drop.
    if (nErrorCode != 0 && nErrorCode != WSAESHUTDOWN) {
        Drop();
        return;
    }
    char buffer[kReadChunk];
    int received = Receive(buffer, sizeof buffer);
    // Zero bytes means the peer has closed its side.
    if (received == 0) {
        Drop();
        return;
    }
    if (received < 0) {
        if (WSAGetLastError() != WSAEWOULDBLOCK) {
            Drop();
        }
        return;
    }
    // The bytes have already been read from the socket and are discarded here, so they neither
    // pile up in m_in nor get an answer.
    if (m_server.GetFault() == Fault::Stall || m_phase == Phase::Closing) {
        return;
    }
    m_in.Append(buffer, static_cast<std::size_t>(received));
    IncomingMessage message;
    // The phase is tested again for each message because handling one may close the connection;
    // messages behind a wrong digest are then left unhandled.
    while (m_phase == Phase::AwaitingDigest || m_phase == Phase::LoggedOn) {
        auto result = m_in.Next(message);
        if (result == MessageCutter::Result::NeedMore) {
            break;
        }
        if (result == MessageCutter::Result::TooLong) {
            m_server.Note(m_peer + ": message longer than 16 MiB announced; closing the connection");
            Drop();
            return;
        }
        HandleMessage(message);
    }
    // Answers to all messages of this read leave together, including the logon reply queued by
    // CheckDigest.
    FlushOutput();
}

void AdminConnection::HandleMessage(const IncomingMessage& message)
{
    if (message.type != static_cast<int>(AdminMessageType::Command)) {
        m_server.Note(m_peer + ": message of type " + std::to_string(message.type) +
                      " where only commands may come; closing the connection");
        Drop();
        return;
    }
    if (m_phase == Phase::AwaitingDigest) {
        if (message.id == IdOf(AdminMessageId::KeepAlive)) {
            return; // allowed while logging on; there is nothing to answer yet
        }
        if (message.id != IdOf(AdminMessageId::Login)) {
            m_server.Note(m_peer + ": command " + std::to_string(message.id) + " before logging on; closing");
            Drop();
            return;
        }
        CheckDigest(message.payload);
        return;
    }
    m_server.OnCommand(*this, message.id, message.payload);
}

// The answer is checked against the prefix and suffix stored by Greet. A refusal closes through
// CloseAfterOutput rather than Drop, which would discard the error line just queued.
void AdminConnection::CheckDigest(const std::string& digest)
{
    if (!IsRightLoginDigest(m_prefix, m_server.Password().Password(), m_suffix, digest)) {
        m_server.Note(m_peer + ": wrong administration password; closing the connection");
        // The interface takes itself as logged on once it has answered, so it shows this line.
        Queue(AdminMessageType::Status, AdminMessageId::LogLine,
              payload::LogLine(LogLineType::Error, "Wrong password, closing the connection"));
        CloseAfterOutput();
        return;
    }
    SendLogOn();
}
