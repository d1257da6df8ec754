/*
 * Plays the client side of the administration protocol over one blocking TCP socket. Received
 * bytes collect in a single buffer, and the message readers take what they need from its front, so
 * a message split or joined by TCP still comes out whole. Timed calls turn their timeout into a
 * deadline that their inner reads share. Connect comes first, then LogOn, which must take the
 * greeting off the stream before messages can be framed.
 */
#include "standin/RawAdminClient.h"

#include "session/MD5.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "wait forever". With 0, poll still reports
// data that has already arrived.
int MillisecondsLeft(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

RawAdminClient::~RawAdminClient()
{
    Disconnect();
}

bool RawAdminClient::Connect(int port, const char* address, const char* from)
{
    Disconnect();
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, address, &addr.sin_addr);
    if (from != nullptr) {
        // The local port stays 0, so the system picks a free one and only the source address is
        // fixed.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            return false;
        }
    }
    return m_fd >= 0 && connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

void RawAdminClient::Disconnect()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    // Leftover bytes would otherwise be read as the start of the next connection's greeting.
    m_buffer.clear();
}

// Bytes beyond n stay buffered for the next call, and so do those of a read that times out. When
// the buffer already holds n bytes, the socket isn't touched.
std::optional<std::string> RawAdminClient::Read(std::size_t n, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_buffer.size() < n) {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, MillisecondsLeft(deadline)) <= 0) {
            return std::nullopt;
        }
        char chunk[65536];
        ssize_t got = recv(m_fd, chunk, sizeof chunk, 0);
        if (got <= 0) {
            return std::nullopt;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(got));
    }
    std::string out = m_buffer.substr(0, n);
    m_buffer.erase(0, n);
    return out;
}

// A message is one header byte, a four-byte little-endian length and the payload. The low two bits
// of the header are the type and the next five the ID: 0x41 gives type 1, ID 16.
std::optional<RawMessage> RawAdminClient::ReadMessage(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto header = Read(5, timeoutMs);
    if (!header) {
        return std::nullopt;
    }
    RawMessage message;
    message.type = static_cast<unsigned char>((*header)[0]) & 3;
    message.id = (static_cast<unsigned char>((*header)[0]) >> 2) & 0x1F;
    const std::uint32_t length = LE32(*header, 1);
    // Lengths above 64 MiB (67108864) are given up at once, without waiting for a body.
    if (length > (64u << 20)) {
        return std::nullopt;
    }
    auto body = Read(length, MillisecondsLeft(deadline));
    if (!body) {
        return std::nullopt;
    }
    message.payload = std::move(*body);
    return message;
}

std::optional<RawMessage> RawAdminClient::WaitFor(const std::function<bool(const RawMessage&)>& matches,
                                                  int timeoutMs)
{
    // One deadline covers the whole search, so a stream of skipped messages can't prolong it.
    // Skipped messages are gone for later calls.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        auto message = ReadMessage(MillisecondsLeft(deadline));
        if (!message) {
            return std::nullopt;
        }
        if (matches(*message)) {
            return message;
        }
    }
}

std::optional<RawMessage> RawAdminClient::WaitFor(int type, int id, int timeoutMs)
{
    return WaitFor([type, id](const RawMessage& m) { return m.type == type && m.id == id; }, timeoutMs);
}

bool RawAdminClient::WaitForClose(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    m_buffer.clear();
    while (true) {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, MillisecondsLeft(deadline)) <= 0) {
            return false;
        }
        char chunk[65536];
        ssize_t got = recv(m_fd, chunk, sizeof chunk, 0);
        // A reset connection (negative result) counts as closed, just like an orderly end of
        // stream.
        if (got <= 0) {
            return true;
        }
    }
}

bool RawAdminClient::SendRaw(const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a closed peer
        // show up as false instead of a SIGPIPE that would end the test process.
        ssize_t n = send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool RawAdminClient::SendCommand(int id, const std::string& payload)
{
    // Shifting the ID by two leaves the type bits 0, the command type: ID 5 is sent as 0x14.
    std::string bytes(1, static_cast<char>(id << 2));
    bytes += LE32Bytes(static_cast<std::uint32_t>(payload.size()));
    bytes += payload;
    return SendRaw(bytes);
}

bool RawAdminClient::LogOn(const std::string& password)
{
    if (!Read(15)) {
        return false;
    }
    auto first = ReadMessage();
    if (!first) {
        return false;
    }
    // Type 0 with ID 0 is the challenge. Otherwise this first message must itself be the logged-on
    // reply, and the password goes unused.
    if (first->type == 0 && first->id == 0) {
        if (!SendCommand(0, ChallengeAnswer(first->payload, password))) {
            return false;
        }
        first = ReadMessage();
    }
    return first && first->type == 1 && first->id == 0;
}

std::optional<std::string> RawAdminClient::Request(int id, const std::string& payload, int timeoutMs)
{
    if (!SendCommand(id, payload)) {
        return std::nullopt;
    }
    auto reply = WaitFor(1, id, timeoutMs);
    if (!reply) {
        return std::nullopt;
    }
    return reply->payload;
}

// Goes from the highest byte down: 01 02 00 00 gives 0x0201, or 513. Throws std::out_of_range when
// fewer than four bytes follow `at`.
std::uint32_t LE32(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    }
    return v;
}

std::string LE32Bytes(std::uint32_t value)
{
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
    return out;
}

// The payload holds two strings, each behind a big-endian 16-bit length. With an 8-byte prefix,
// the prefix starts at 2, the second length at 10 and the suffix at 12. The answer is the raw MD5
// digest of prefix, password and suffix in that order, not its hex form.
std::string ChallengeAnswer(const std::string& challengePayload, const std::string& password)
{
    auto be16 = [&](std::size_t at) {
        return (static_cast<unsigned char>(challengePayload.at(at)) << 8) |
               static_cast<unsigned char>(challengePayload.at(at + 1));
    };
    const std::size_t p = static_cast<std::size_t>(be16(0));
    const std::string prefix = challengePayload.substr(2, p);
    const std::size_t s = static_cast<std::size_t>(be16(2 + p));
    const std::string suffix = challengePayload.substr(4 + p, s);
    MD5 md5;
    md5.update(prefix);
    md5.update(password);
    md5.update(suffix);
    md5.finalize();
    auto digest = md5.raw_digest();
    return std::string(reinterpret_cast<const char*>(digest->data()), digest->size());
}
