/*
 * Turns an event-driven administration socket into blocking calls. Connect, WaitFor and RunFor run
 * the thread's message loop until a predicate holds or time runs out. Meanwhile ParseReply,
 * ParseStatus and OnMessage change the state those predicates read: m_loggedOn, m_closed and
 * m_queue. Messages wait in m_queue in arrival order until WaitFor picks one out or TakeAll
 * empties it. Connect comes first, because Send returns false without a socket.
 */
#include "AdminClient.h"

#include "CliText.h"
#include "TerminalText.h"
#include "net/AsyncSocketEx.h"
#include "platform/SocketErrors.h"
#include "session/AdminSocket.h"

#include <chrono>
#include <iostream>

namespace {

constexpr unsigned kKeepAliveTimer = 7777;
constexpr unsigned kKeepAliveMs = 10000;

std::chrono::steady_clock::time_point deadlineAfter(int timeoutMs)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
}

int millisecondsUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

CAdminClient::CAdminClient()
    : m_loop(CMessageLoop::ForThread()),
      m_sink([](const std::string& text, int) { std::cerr << ForStderr(text) << '\n'; })
{}

CAdminClient::~CAdminClient()
{
    m_sink = nullptr; // the end of a command is no news
    if (m_socket) {
        m_socket->CloseWithoutNotice();
        m_socket.reset();
    }
    // The loop is held by reference and can outlive this object, so it must forget the pointer
    // before the memory goes.
    m_loop.UnregisterTarget(this);
}

bool CAdminClient::Connect(const std::string& host, unsigned port, std::string password, int timeoutMs)
{
    m_socket = std::make_unique<CAdminSocket>(*this);
    m_socket->SetPassword(CSecret::Take(password));
    m_socket->Create(0, SOCK_STREAM, FD_ALL_EVENTS, nullptr, AF_INET, false);
    // WSAEWOULDBLOCK only means that the connection is still being made; the outcome is awaited in
    // the loop below.
    if (!m_socket->Connect(host.c_str(), port) && WSAGetLastError() != WSAEWOULDBLOCK) {
        ShowStatus(CliText("错误，无法连接到服务器"), LogLineType::Error);
        m_closed = true;
        return false;
    }
    const bool done = m_loop.RunUntil([this] { return m_loggedOn || m_closed; }, timeoutMs);
    if (!done) {
        ShowStatus(CliText("错误: 连接超时"), LogLineType::Error);
        m_closed = true;
        return false;
    }
    return IsLoggedOn();
}

bool CAdminClient::Send(AdminMessageId commandId, const std::vector<std::uint8_t>& payload)
{
    if (!m_socket || m_closed) {
        return false;
    }
    return payload.empty() ? m_socket->SendCommand(IdOf(commandId))
                           : m_socket->SendCommand(IdOf(commandId), payload.data(),
                                                   static_cast<std::uint32_t>(payload.size()));
}

std::optional<t_servermessage>
CAdminClient::WaitFor(const std::function<bool(const t_servermessage&)>& wanted, int timeoutMs)
{
    const auto deadline = deadlineAfter(timeoutMs);
    // Entries before this index were already refused in this call. Queue appends at the back, so
    // after a wake-up only new messages are tested.
    std::size_t checked = 0;
    for (;;) {
        for (; checked < m_queue.size(); ++checked) {
            if (wanted(m_queue[checked])) {
                t_servermessage found = std::move(m_queue[checked]);
                m_queue.erase(m_queue.begin() + static_cast<std::ptrdiff_t>(checked));
                return found;
            }
        }
        // Recomputed each round so that unwanted messages cannot stretch the wait: with 5000 ms
        // allowed and one arriving after 1200 ms, at most 3800 ms remain.
        const int left = millisecondsUntil(deadline);
        // Tested after the scan, so a match already queued is returned even when the connection
        // has closed or the timeout is 0.
        if (m_closed || left == 0) {
            return std::nullopt;
        }
        const std::size_t before = m_queue.size();
        m_loop.RunUntil([this, before] { return m_queue.size() != before || m_closed; }, left);
    }
}

std::optional<t_servermessage> CAdminClient::WaitForReply(AdminMessageId id, int timeoutMs)
{
    return WaitFor(
        [id](const t_servermessage& message) {
            // The kind matters too: a Status message with the same ID stays queued.
            return message.kind == AdminMessageType::Reply && message.id == IdOf(id);
        },
        timeoutMs);
}

std::deque<t_servermessage> CAdminClient::TakeAll()
{
    std::deque<t_servermessage> all;
    all.swap(m_queue);
    return all;
}

void CAdminClient::RunFor(int timeoutMs, const std::function<bool()>& stop)
{
    m_loop.RunUntil([this, &stop] { return m_closed || (stop && stop()); }, timeoutMs);
}

void CAdminClient::StartKeepAlive()
{
    m_keepAlive = true;
    m_loop.SetTimer(this, kKeepAliveTimer, kKeepAliveMs);
}

void CAdminClient::ShowStatus(const std::string& text, int type)
{
    if (type == LogLineType::Error) {
        // Kept whatever the sink does, since CCliContext::Client quotes it even when the sink is
        // muted.
        m_lastError = text;
    }
    if (m_sink) {
        m_sink(text, type);
    }
}

void CAdminClient::ParseReply(int commandId, const unsigned char* payload, std::size_t length)
{
    // The first login reply only ends the wait in Connect; it never reaches the queue.
    if (commandId == IdOf(AdminMessageId::Login) && !m_loggedOn) {
        m_loggedOn = true;
        return;
    }
    // Nobody waits for these answers once the timer runs, and a long-lived command would otherwise
    // pile them up.
    if (commandId == IdOf(AdminMessageId::KeepAlive) && m_keepAlive) {
        return;
    }
    Queue(AdminMessageType::Reply, commandId, payload, length);
}

void CAdminClient::ParseStatus(int commandId, const unsigned char* payload, std::size_t length)
{
    Queue(AdminMessageType::Status, commandId, payload, length);
}

void CAdminClient::Queue(AdminMessageType kind, int id, const unsigned char* payload, std::size_t length)
{
    t_servermessage message;
    message.kind = kind;
    message.id = id;
    if (length != 0) {
        message.payload.assign(payload, payload + length);
    }
    m_queue.push_back(std::move(message));
}

void CAdminClient::OnMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t)
{
    if (msg == WM_TIMER && wparam == kKeepAliveTimer) {
        Send(AdminMessageId::KeepAlive);
        return;
    }
    // The notice counts only if the current socket's own flag confirms it.
    if (msg == kAdminSocketClosedNotice && m_socket && m_socket->ClosedNoticeFlag()) {
        m_closed = true;
        m_loop.Quit();
    }
}
