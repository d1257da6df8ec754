#pragma once
// One administration connection for the shell tool: connects, logs on, sends commands and waits
// for the server's answers on the calling thread's message loop, without any window.

#include "platform/MessageLoop.h"
#include "protocol/AdminProtocol.h"
#include "session/AdminSocketOwner.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAdminSocket;

struct t_servermessage
{
    AdminMessageType kind = AdminMessageType::Reply;
    int id = 0;
    std::vector<std::uint8_t> payload;
};

class CAdminClient final : public CAdminSocketOwner, public IMessageTarget
{
public:
    // Every line the connection reports (greeting, version warning, faults) goes here; type 1 is
    // an error. By default they go to stderr.
    using StatusSink = std::function<void(const std::string& text, int type)>;

    CAdminClient();
    ~CAdminClient();
    CAdminClient(const CAdminClient&) = delete;
    CAdminClient& operator=(const CAdminClient&) = delete;

    void SetStatusSink(StatusSink sink) { m_sink = std::move(sink); }
    // For commands that stay connected: a keep-alive every 10 seconds, as the interface sends.
    void StartKeepAlive();

    // Connects and logs on; false when the connection or the login failed or timed out (the
    // reason has gone to the status sink, and LastError() holds it).
    bool Connect(const std::string& host, unsigned port, std::string password, int timeoutMs);
    bool IsLoggedOn() const { return m_loggedOn && !m_closed; }
    bool IsClosed() const { return m_closed; }
    const std::string& LastError() const { return m_lastError; }

    bool Send(AdminMessageId commandId, const std::vector<std::uint8_t>& payload = {});

    // Runs the loop until a message matching `wanted` arrives (it is taken out of the queue and
    // returned), the connection closes or the time is up. Messages that do not match stay queued
    // for later calls, in order.
    std::optional<t_servermessage> WaitFor(const std::function<bool(const t_servermessage&)>& wanted,
                                           int timeoutMs);
    std::optional<t_servermessage> WaitForReply(AdminMessageId id, int timeoutMs);
    // Every queued message in arrival order; then the queue is empty.
    std::deque<t_servermessage> TakeAll();
    bool HasMessages() const { return !m_queue.empty(); }
    // Runs the loop for up to timeoutMs or until stop() holds; messages queue up meanwhile.
    void RunFor(int timeoutMs, const std::function<bool()>& stop = {});

    // CAdminSocketOwner
    void ShowStatus(const std::string& text, int type) override;
    void ParseReply(int commandId, const unsigned char* payload, std::size_t length) override;
    void ParseStatus(int commandId, const unsigned char* payload, std::size_t length) override;
    void OnAdminInterfaceConnected() override {}
    IMessageTarget* AdminSocketNoticeTarget() override { return this; }

    // IMessageTarget
    void OnMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) override;

private:
    void Queue(AdminMessageType kind, int id, const unsigned char* payload, std::size_t length);

    CMessageLoop& m_loop;
    std::unique_ptr<CAdminSocket> m_socket;
    StatusSink m_sink;
    std::deque<t_servermessage> m_queue;
    std::string m_lastError;
    bool m_loggedOn = false;
    bool m_closed = false;
    bool m_keepAlive = false;
};
