/*
 * Runs one server's session through a CMainFrame that has no window and reduces it to figures. The
 * frame calls back into the monitor, which counts log lines and traffic and arms a timer once the
 * frame has neither a socket nor a pending reconnect. When the timer fires, OnMessage asks the
 * frame to connect again. Snapshot merges these counts with the live list and connection state.
 */
#include "ServerMonitor.h"

#include "CliText.h"
#include "local/Options.h"
#include "session/MainFrame.h"
#include "views/Connection.h"

CServerMonitor::CServerMonitor(std::string name, const std::string& address, int port, CSecret password,
                               LineSink lines)
    : m_name(std::move(name)), m_lines(std::move(lines)), m_loop(CMessageLoop::ForThread())
{
    m_frame =
        std::make_unique<CMainFrame>(COptions::InMemory(address, port, std::move(password)), m_users, *this);
}

CServerMonitor::~CServerMonitor()
{
    // The frame's last calls (closing the connection) must not arm anything.
    auto frame = std::move(m_frame);
    // m_frame is already null here, so an UpdateCommands call during this teardown does nothing.
    // The timer and the target go afterwards.
    frame.reset();
    m_loop.KillTimer(this, kRestartTimer);
    m_loop.UnregisterTarget(this);
}

void CServerMonitor::Start()
{
    m_frame->OnCreate(CliText("正在监视服务器 %1", {m_name}));
}

void CServerMonitor::SetReconnectDelayForTesting(unsigned ms)
{
    m_frame->SetReconnectDelayForTesting(ms);
}

t_servermetrics CServerMonitor::Snapshot()
{
    t_servermetrics metrics = m_counts;
    metrics.name = m_name;
    const bool loggedOn = m_frame->IsLoggedOn() && m_frame->IsServerStateKnown();
    // The state is taken only while it is known to be current; after a lost connection the last
    // one stays in the snapshot.
    if (loggedOn) {
        m_lastState = m_frame->ServerState();
    }
    metrics.up = loggedOn && m_loop.Now() - m_frame->LastHeardAt() <= kCurrentFor;
    metrics.stateWord = m_lastState;
    metrics.sessions = m_users.RowCount();
    m_users.ForEachRow([&metrics](std::size_t, const t_connection* connection) {
        metrics.loggedOnSessions += connection->account.empty() ? 0 : 1;
        metrics.uploads += connection->transferMode == kImageUpload ? 1 : 0;
        metrics.downloads += connection->transferMode == kImageDownload ? 1 : 0;
        metrics.listings += connection->transferMode == kImageFolder ? 1 : 0;
    });
    const std::uint64_t attempts = m_frame->ConnectionAttempts();
    // The first attempt is not a reconnect: 4 attempts give 3. The test keeps 0 attempts from
    // wrapping round.
    metrics.reconnects = attempts > 1 ? attempts - 1 : 0;
    return metrics;
}

void CServerMonitor::AddStatusLine(const std::string& text, int type)
{
    if (m_lines) {
        m_lines(m_name, text, type);
    }
}

void CServerMonitor::AddServerLine(const std::string&, int type)
{
    // The cast keeps the index within the 256 entries: -1 is counted as 255.
    ++m_counts.logLines[static_cast<std::uint8_t>(type)];
}

void CServerMonitor::AddTraffic(int direction, std::int64_t bytes)
{
    // A counter never goes down, whatever a server reports.
    if (bytes <= 0) {
        return;
    }
    (direction == 0 ? m_counts.bytesReceived : m_counts.bytesSent) += static_cast<std::uint64_t>(bytes);
}

bool CServerMonitor::RunConnectDialog(CConnectDialog&)
{
    // True lets the connect requested by OnMessage go ahead with the existing options.
    if (m_connectAsked) {
        return true;
    }
    // Only a refused password asks again: retrying it would never succeed, and a server with
    // autoban would ban this machine.
    m_counts.passwordRefused = true;
    return false;
}

void CServerMonitor::UpdateCommands()
{
    if (m_frame && !m_frame->HasSocket() && !m_frame->IsReconnectArmed()) {
        ArmRestart();
    }
}

void CServerMonitor::ArmRestart()
{
    if (!m_restartArmed) {
        m_loop.SetTimer(this, kRestartTimer, m_restartMs);
        m_restartArmed = true;
    }
}

void CServerMonitor::OnMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t)
{
    if (msg != WM_TIMER || wparam != kRestartTimer) {
        return;
    }
    // Killing the timer makes it fire once per arming.
    m_loop.KillTimer(this, kRestartTimer);
    m_restartArmed = false;
    // Things may have changed during the delay, so the conditions are tested again. A refused
    // password ends the restarts for good, as nothing here clears that flag.
    if (m_frame->HasSocket() || m_frame->IsReconnectArmed() || m_counts.passwordRefused) {
        return;
    }
    // The flag is up only during this call, so a dialog request at another time counts as a
    // refused password.
    m_connectAsked = true;
    m_frame->OnConnectCommand();
    m_connectAsked = false;
}
