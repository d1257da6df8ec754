#pragma once
// The administration connection: checks the server's greeting, answers the login challenge, hands
// every reply and status message to its owner and frames outgoing commands through a send queue
// that survives a full send buffer. Once closed, the object is dead for good: it posts one closed
// notice to its owner, which deletes it and makes a new one for the next attempt.

#include "net/AsyncSocketEx.h"
#include "platform/MessageLoop.h"
#include "protocol/AdminProtocol.h"
#include "session/AdminSocketOwner.h"
#include "session/AdminSocketParser.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class CAdminSocket : public CAsyncSocketEx, private CAdminSocketParser::Host
{
public:
    using AdminState = CAdminSocketParser::State;
    static constexpr AdminState NotConnected = CAdminSocketParser::NotConnected;
    static constexpr AdminState AwaitingHandshake = CAdminSocketParser::AwaitingHandshake;
    static constexpr AdminState AwaitingLogin = CAdminSocketParser::AwaitingLogin;
    static constexpr AdminState LoggedOn = CAdminSocketParser::LoggedOn;

    explicit CAdminSocket(CAdminSocketOwner& owner);
    ~CAdminSocket() override;

    // The administration password (program text, UTF-8); never logged.
    void SetPassword(CSecret password) { m_parser.SetPassword(std::move(password)); }

    // Sends a command (type 0) with an empty payload or with `length` bytes of `data` (null only
    // when length is 0). True when sent or queued; false when the connection failed while sending,
    // in which case Close has already run.
    bool SendCommand(int commandId);
    bool SendCommand(int commandId, const void* data, std::uint32_t length);

    // Logged on.
    bool IsConnected() const { return m_parser.GetState() == CAdminSocketParser::LoggedOn; }
    // The TCP connection is up (and not closed since).
    bool IsTcpConnected() const { return m_parser.GetState() != CAdminSocketParser::NotConnected; }
    // The login challenge has been answered; the server may still refuse the answer.
    bool LoginAnswered() const { return m_loginAnswered; }
    // When the login challenge was answered (valid once LoginAnswered()).
    CMessageLoop::Clock::time_point LoginAnsweredAt() const { return m_loginAnsweredAt; }
    // The server's logged-on reply has arrived: only now does it accept settings and accounts.
    bool LogonConfirmed() const { return m_logonConfirmed; }
    // The socket error that ended the connection (a reset, a failed connect); 0 when the peer
    // closed it in order, or it is still open.
    int CloseError() const { return m_closeError; }
    // The peer is 127.0.0.1.
    bool IsLocal();
    // Closes without posting the closed notice; for an owner that deletes the socket right after.
    void CloseWithoutNotice();
    // Set once the closed notice has been posted, or must not be posted.
    bool ClosedNoticeFlag() const { return m_closedNotice; }
    AdminState GetAdminState() const { return m_parser.GetState(); }

    // Ends the connection logically (reports it, posts the closed notice); the system socket
    // stays open until destruction.
    void Close() override;

protected:
    void OnClose(int nErrorCode) override;
    void OnConnect(int nErrorCode) override;
    void OnReceive(int nErrorCode) override;
    void OnSend(int nErrorCode) override;

private:
    struct t_sendEntry
    {
        std::unique_ptr<unsigned char[]> data;
        std::size_t sent = 0;
        std::size_t length = 0;
    };

    void Report(const std::string& text, int type) override;
    void Fail(const std::string& text) override;
    void Deliver(AdminMessageType type, int commandId, const unsigned char* payload,
                 std::size_t length) override;
    void SendLoginResponse(const MD5::Digest& digest) override;

    // Sends queued bytes until the queue is empty or the system would block. False (after Close)
    // when the connection failed.
    bool FlushSendQueue();
    void EnterHandshakeIfNotConnected();
    void DiscardPendingBytes();

    CAdminSocketOwner& m_owner;
    CAdminSocketParser m_parser;
    std::deque<t_sendEntry> m_sendQueue;
    bool m_closedNotice = false;
    bool m_loginAnswered = false;
    bool m_logonConfirmed = false;
    CMessageLoop::Clock::time_point m_loginAnsweredAt{};
    int m_closeError = 0;
};
