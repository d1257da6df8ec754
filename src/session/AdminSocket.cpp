/*
 * Carries administration messages between the socket and its owner. SendCommand frames and queues
 * a message, and FlushSendQueue writes the queue until the socket is full, to be resumed by
 * OnSend. OnReceive reads into m_parser's buffer and lets it parse; Deliver hands replies and
 * statuses to the owner. Errors and endings meet in Close, which posts the closed notice once;
 * after that OnConnect does nothing and OnReceive just discards bytes.
 */
#include "session/AdminSocket.h"

#include "platform/MessageLoop.h"
#include "platform/SocketErrors.h"
#include "platform/Translate.h"

#include <algorithm>
#include <climits>
#include <cstring>

CAdminSocket::CAdminSocket(CAdminSocketOwner& owner) : m_owner(owner), m_parser(*this) {}

CAdminSocket::~CAdminSocket() = default;

bool CAdminSocket::SendCommand(int commandId)
{
    return SendCommand(commandId, nullptr, 0);
}

bool CAdminSocket::SendCommand(int commandId, const void* data, std::uint32_t length)
{
    t_sendEntry entry;
    entry.length = CAdminSocketParser::kHeaderSize + length;
    entry.data.reset(new unsigned char[entry.length]);
    // The ID sits in bits 2-6 and the type bits stay 0, which is Command: ID 5 gives 0x14.
    entry.data[0] = static_cast<unsigned char>((commandId & 0x1f) << 2);
    for (int i = 0; i < 4; ++i) {
        // Low byte first: a length of 258 goes out as 02 01 00 00.
        entry.data[1 + i] = static_cast<unsigned char>(length >> (8 * i));
    }
    // data may be null for an empty message, and memcpy must not be given null.
    if (length != 0) {
        std::memcpy(entry.data.get() + CAdminSocketParser::kHeaderSize, data, length);
    }
    m_sendQueue.push_back(std::move(entry));
    // True can also mean that the message is still queued; false means the connection has been
    // closed.
    return FlushSendQueue();
}

bool CAdminSocket::FlushSendQueue()
{
    // The front entry stays until its last byte is out, so messages never mix. After 60 of 100
    // bytes sent is 60, and the next round offers the remaining 40.
    while (!m_sendQueue.empty()) {
        t_sendEntry& entry = m_sendQueue.front();
        const std::size_t remaining = entry.length - entry.sent;
        const int chunk = static_cast<int>(std::min<std::size_t>(remaining, INT_MAX));
        const int sent = Send(entry.data.get() + entry.sent, chunk);
        if (sent == 0) {
            Close();
            return false;
        }
        if (sent < 0) {
            if (WSAGetLastError() == WSAEWOULDBLOCK) {
                return true; // OnSend continues from here
            }
            Close();
            return false;
        }
        if (static_cast<std::size_t>(sent) >= remaining) {
            // A settings block may carry a new administration password.
            explicit_bzero(entry.data.get(), entry.length);
            m_sendQueue.pop_front();
        } else {
            entry.sent += static_cast<std::size_t>(sent);
        }
    }
    return true;
}

bool CAdminSocket::IsLocal()
{
    std::string address;
    unsigned port = 0;
    // The text must match exactly; "::1" or another loopback address is not local here.
    return GetPeerName(address, port) && address == "127.0.0.1";
}

void CAdminSocket::CloseWithoutNotice()
{
    // Set first, so Close finds the notice already given and posts none. A status line still
    // appears if the connection was up.
    m_closedNotice = true;
    Close();
}

void CAdminSocket::Close()
{
    // Tested before the state changes below, so a second Close reports nothing.
    if (m_parser.GetState() != CAdminSocketParser::NotConnected) {
        Report(Translate("AdminSocket", "与服务器的连接被关闭。"), LogLineType::Error);
    }
    m_parser.SetState(CAdminSocketParser::NotConnected);
    if (!m_closedNotice) {
        m_closedNotice = true;
        CMessageLoop::ForThread().PostMessage(m_owner.AdminSocketNoticeTarget(), kAdminSocketClosedNotice, 0,
                                              0);
    }
}

void CAdminSocket::OnClose(int nErrorCode)
{
    // The first cause is kept; a close that follows an earlier error does not overwrite it.
    if (m_closeError == 0) {
        m_closeError = nErrorCode;
    }
    Close();
}

void CAdminSocket::EnterHandshakeIfNotConnected()
{
    // Called from both OnConnect and OnReceive, so data arriving first still finds the parser
    // awaiting the handshake. The test keeps the second call from resetting it.
    if (m_parser.GetState() == CAdminSocketParser::NotConnected) {
        Report(Translate("AdminSocket", "已连接，正在等待验证"), LogLineType::Information);
        m_parser.SetState(CAdminSocketParser::AwaitingHandshake);
    }
}

void CAdminSocket::OnConnect(int nErrorCode)
{
    if (m_closedNotice) {
        return; // closed for good
    }
    if (nErrorCode != 0) {
        m_closeError = nErrorCode;
        Report(
            FillText(Translate("MainFrame", "错误，无法连接到服务器: %1"), {SocketErrorReason(nErrorCode)}),
            LogLineType::Error);
        Close();
        return;
    }
    EnterHandshakeIfNotConnected();
    m_owner.OnAdminInterfaceConnected();
}

void CAdminSocket::DiscardPendingBytes()
{
    unsigned char scratch[4096];
    Receive(scratch, sizeof scratch);
}

void CAdminSocket::OnReceive(int nErrorCode)
{
    if (m_closedNotice) {
        // A closed connection parses nothing more; reading keeps the framework from
        // announcing the same bytes again.
        DiscardPendingBytes();
        return;
    }
    // WSAESHUTDOWN: the peer has closed, but its last bytes still wait. They are read and
    // handled like any others; OnClose follows once they are drained.
    if (nErrorCode != 0 && nErrorCode != WSAESHUTDOWN) {
        m_closeError = nErrorCode;
        Report(Translate("AdminSocket", "OnReceive 方法失败，正在关闭连接"), LogLineType::Error);
        Close();
        return;
    }
    EnterHandshakeIfNotConnected();

    const int room = static_cast<int>(std::min<std::size_t>(m_parser.WritableSize(), INT_MAX));
    // Bytes land directly in the parser's buffer, and Commit tells it how many of them are new.
    const int received = Receive(m_parser.WritableSpace(), room);
    if (received > 0) {
        m_parser.Commit(static_cast<std::size_t>(received));
    }
    // Zero means the peer has ended the stream. A negative result with WSAEWOULDBLOCK is no
    // failure: nothing new came, and the connection stays open.
    if (received == 0 || (received < 0 && WSAGetLastError() != WSAEWOULDBLOCK)) {
        if (received < 0) {
            m_closeError = WSAGetLastError();
        }
        Close();
        return;
    }
    m_parser.ParseAll();
}

void CAdminSocket::OnSend(int nErrorCode)
{
    if (nErrorCode != 0) {
        Close();
        return;
    }
    // Close has set this state, so entries left in the queue are not sent afterwards.
    if (m_parser.GetState() == CAdminSocketParser::NotConnected) {
        return;
    }
    FlushSendQueue();
}

void CAdminSocket::Report(const std::string& text, int type)
{
    m_owner.ShowStatus(text, type);
}

void CAdminSocket::Fail(const std::string& text)
{
    // Reported before Close, so the specific reason stands above the general line about the closed
    // connection.
    Report(text, LogLineType::Error);
    Close();
}

void CAdminSocket::Deliver(AdminMessageType type, int commandId, const unsigned char* payload,
                           std::size_t length)
{
    if (type == AdminMessageType::Reply) {
        if (commandId == IdOf(AdminMessageId::Login)) {
            // Set before the owner handles the reply, so the logon already counts as confirmed
            // during ParseReply.
            m_logonConfirmed = true;
        }
        m_owner.ParseReply(commandId, payload, length);
    } else {
        m_owner.ParseStatus(commandId, payload, length);
    }
}

void CAdminSocket::SendLoginResponse(const MD5::Digest& digest)
{
    // Both marks are set before sending, so they stand even if SendCommand fails and closes the
    // connection: they record an attempt, not a delivery.
    m_loginAnswered = true;
    m_loginAnsweredAt = CMessageLoop::ForThread().Now();
    SendCommand(IdOf(AdminMessageId::Login), digest.data(), static_cast<std::uint32_t>(digest.size()));
}
