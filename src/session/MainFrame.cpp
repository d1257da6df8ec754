// Life cycle of the administration connection: window creation and destruction, connection
// attempts, giving up and reconnecting, the posted notices and the timers.
#include "session/MainFrame.h"

#include "local/Options.h"
#include "platform/NumberFormat.h"
#include "platform/Translate.h"
#include "protocol/MessageSize.h"
#include "session/AdminSocket.h"
#include "session/ConnectDialog.h"
#include "session/MainWindowInterface.h"
#include "ssh/AskpassServer.h"
#include "views/UsersListCtrl.h"

#include <chrono>

CMainFrame::CMainFrame(std::unique_ptr<COptions> options, CUsersListCtrl& users, MainWindowInterface& window)
    : m_options(std::move(options)), m_users(users), m_window(window), m_loop(CMessageLoop::ForThread())
{
    m_lastTick = TickCount();
    m_users.SetOwner(this);
}

CMainFrame::~CMainFrame()
{
    OnDestroy();
    m_users.SetOwner(nullptr);
    m_loop.UnregisterTarget(this);
}

std::uint32_t CMainFrame::TickCount() const
{
    const auto since = m_loop.Now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void CMainFrame::OnCreate(const std::string& versionLine)
{
    ShowStatus(versionLine, LogLineType::Information);
    m_loop.SetTimer(this, kKeepAliveTimer, kKeepAliveMs);
    m_loop.SetTimer(this, kSpeedTimer, kSpeedMs);
    m_window.SetPaneText(StatusPane::BytesSent, Translate("MainFrame", "已发送 0 字节"));
    m_window.SetPaneText(StatusPane::BytesReceived, Translate("MainFrame", "已接收 0 字节"));
    m_window.SetPaneText(StatusPane::SendSpeed, Translate("MainFrame", "0 字节/秒"));
    m_window.SetPaneText(StatusPane::ReceiveSpeed, Translate("MainFrame", "0 字节/秒"));
    SetIconStatus();
    // A password kept in the desktop's keyring may take a while (the keyring may ask for its own
    // password first); the window stays usable and can be closed meanwhile.
    m_options->FetchPassword([this] {
        if (!m_destroyed) {
            ConnectAtStart();
        }
    });
}

void CMainFrame::ConnectAtStart()
{
    if (m_options->GetOptionNumber(COptions::AlwaysUseLastServer) != 0) {
        StartConnection(false);
    } else {
        CConnectDialog dialog(*m_options);
        if (m_window.RunConnectDialog(dialog)) {
            StartConnection(false);
        }
    }
    m_window.UpdateCommands();
}

void CMainFrame::OnDestroy()
{
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    // Written only when it changed: an end with nothing changed leaves the settings file alone.
    if (m_options->GetOptionNumber(COptions::UserSorting) != m_users.UserSorting()) {
        m_options->SetOptionNumber(COptions::UserSorting, m_users.UserSorting());
    }
    CloseAdminSocket(false);
    m_loop.KillTimer(this, kKeepAliveTimer);
    m_loop.KillTimer(this, kSpeedTimer);
    m_loop.KillTimer(this, kCounterTextTimer);
    m_retiredSockets.clear();
    m_retiredTunnels.clear();
    m_askpass.reset();
}

bool CMainFrame::IsLoggedOn() const
{
    return m_socket && m_socket->LogonConfirmed() && m_socket->IsConnected();
}

ServerStatusKind CMainFrame::StatusKind() const
{
    return ServerStatusOf(HasSocket(), IsLoggedOn() && m_stateKnown, m_serverState);
}

CMainFrame::ConnectionTicket CMainFrame::LoggedOnConnection() const
{
    return IsLoggedOn() ? m_socketTicket : 0;
}

std::optional<std::string> CMainFrame::WhyNotSendable(ConnectionTicket ticket) const
{
    if (!m_socket || m_socket->ClosedNoticeFlag() || !m_socket->IsTcpConnected()) {
        return Translate("MainFrame", "没有与服务器的连接");
    }
    if (!IsLoggedOn()) {
        return Translate("MainFrame", "服务器尚未确认登录");
    }
    if (ticket != m_socketTicket) {
        return Translate("MainFrame", "提问之后与服务器的连接已断开并重新建立");
    }
    return std::nullopt;
}

bool CMainFrame::SendOnConnection(ConnectionTicket ticket, AdminMessageId id, const void* data,
                                  std::size_t length, const std::string& what)
{
    if (const auto why = WhyNotSendable(ticket)) {
        ShowStatus(FillText(Translate("MainFrame", "未发送: %1: %2"), {what, *why}), LogLineType::Error);
        return false;
    }
    return SendCommand(id, data, length);
}

bool CMainFrame::IsServerActive() const
{
    return (m_serverState & kStateActive) != 0 &&
           (m_serverState &
            (kStateGoingOfflineNow | kStateOfflineAfterUsers | kStateOfflineAfterTransfers)) == 0;
}

void CMainFrame::StartConnection(bool reconnecting)
{
    m_socket = std::make_unique<CAdminSocket>(*this);
    m_socketTicket = ++m_lastTicket;
    ++m_connectionAttempts;
    m_stateKnown = false;
    m_listKnown = false;
    m_loginLine.clear();
    ShowStatus(reconnecting ? Translate("MainFrame", "正在重新连接到服务器...")
                            : Translate("MainFrame", "正在连接到服务器..."),
               LogLineType::Information);
    CSecret password = m_options->GetPassword();
    if (password != m_attemptPassword) {
        m_refusedLogins = 0;
        m_attemptPassword = password;
    }
    m_socket->SetPassword(std::move(password));
    m_socket->Create(0, SOCK_STREAM, FD_ALL_EVENTS, nullptr, AF_INET, false);
    const std::string address = m_options->GetOptionText(COptions::LastServerAddress);
    const std::int64_t port = m_options->GetOptionNumber(COptions::LastServerPort);
    if (m_options->GetOptionNumber(COptions::LastServerViaSsh) != 0) {
        StartTunnel();
        m_window.UpdateCommands();
        return;
    }
    // A port edited out of range in the settings file must not wrap around to another port.
    const unsigned connectPort = port > 0 && port <= 65535 ? static_cast<unsigned>(port) : 0;
    if (!m_socket->Connect(address.c_str(), connectPort) && WSAGetLastError() != WSAEWOULDBLOCK) {
        ShowStatus(FillText(Translate("MainFrame", "错误，无法连接到服务器: %1"),
                            {SocketErrorReason(WSAGetLastError())}),
                   LogLineType::Error);
        CloseAdminSocket(true);
    }
    m_window.UpdateCommands();
    if (!reconnecting) {
        TellIfUnencrypted(address, static_cast<int>(connectPort));
    }
}

void CMainFrame::CloseAdminSocket(bool reconnect)
{
    if (m_tunnel) {
        // The connection through a tunnel broke: most often because ssh ended, which says why
        // (its pipe may not have been read yet).
        if (reconnect) {
            if (const auto reason = m_tunnel->UnreportedEnd(kSshEndWaitMs)) {
                ShowStatus(FillText(Translate("MainFrame", "错误: SSH 隧道已结束: %1"), {*reason}),
                           LogLineType::Error);
            }
        }
        // Possibly from inside one of the tunnel's own callbacks: deleted from a notice.
        m_tunnel->Stop();
        m_retiredTunnels.push_back(std::move(m_tunnel));
        m_loop.PostMessage(this, kDeleteRetiredSocket, 0, 0);
    }
    if (m_socket) {
        m_socket->CloseWithoutNotice();
        if (m_socketCallbackDepth > 0) {
            // Still inside one of the socket's callbacks: delete it once that has returned.
            m_retiredSockets.push_back(std::move(m_socket));
            if (m_retiredSockets.size() == 1) {
                m_loop.PostMessage(this, kDeleteRetiredSocket, 0, 0);
            }
        } else {
            m_socket.reset();
        }
        SetIconStatus();
    }
    m_pendingDialog = 0;
    // Given up by the administrator (disconnect, connect elsewhere) is no trouble.
    m_trouble = reconnect ? ServerTrouble::ConnectionLost : ServerTrouble::None;
    if (!reconnect) {
        StopReconnectTimer();
    } else if (!m_reconnectArmed) {
        ++m_reconnectCount;
        if (m_reconnectCount >= kMaxReconnectAttempts) {
            m_reconnectCount = 0;
            m_window.Notify(NotifyKind::ConnectionLost,
                            Translate("MainFrame", "与服务器的连接已断开，多次重新连接均未成功。"));
        } else {
            ShowStatus(Translate("MainFrame", "在 5 秒后尝试重新连接"), LogLineType::Information);
            m_loop.SetTimer(this, kReconnectTimer, m_reconnectMs);
            m_reconnectArmed = true;
        }
    }
    m_window.UpdateCommands();
}

void CMainFrame::StopReconnectTimer()
{
    if (m_reconnectArmed) {
        m_loop.KillTimer(this, kReconnectTimer);
        m_reconnectArmed = false;
    }
}

void CMainFrame::OnAdminInterfaceConnected()
{
    m_reconnectCount = 0;
}

void CMainFrame::ShowStatus(const std::string& text, int type)
{
    m_window.AddStatusLine(text, type);
}

bool CMainFrame::SendCommand(AdminMessageId id)
{
    return SendCommand(id, nullptr, 0);
}

bool CMainFrame::SendCommand(AdminMessageId id, const void* data, std::size_t length)
{
    // A socket that has closed itself waits for its closed notice; nothing more goes out on it.
    if (!m_socket || m_socket->ClosedNoticeFlag()) {
        return false;
    }
    // Before the logged-on reply a server may still read a command as the login answer.
    if (id != AdminMessageId::KeepAlive && !IsLoggedOn()) {
        ShowStatus(FillText(Translate("MainFrame", "未发送: 命令 %1: 服务器尚未确认登录"),
                            {std::to_string(IdOf(id))}),
                   LogLineType::Error);
        return false;
    }
    if (const auto tooLarge = MessageSizeProblem(length)) {
        // The server would end the connection on it; the connection stays.
        ShowStatus(FillText(Translate("MainFrame", "未发送: %1"), {*tooLarge}), LogLineType::Error);
        return false;
    }
    if (m_socket->SendCommand(IdOf(id), data, static_cast<std::uint32_t>(length))) {
        return true;
    }
    if (m_socketCallbackDepth > 0) {
        // The socket has closed itself and posted its closed notice, which gives the
        // connection up with reconnect once the callback has returned.
        if (!m_socket->ClosedNoticeFlag()) {
            m_socket->Close();
        }
    } else {
        CloseAdminSocket(true);
    }
    ShowStatus(Translate("MainFrame", "错误: 丢失与服务器的连接..."), LogLineType::Error);
    return false;
}

void CMainFrame::OnMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t /*lparam*/)
{
    switch (msg) {
    case kClosedNotice:
        OnClosedNotice();
        break;
    case kDialogReadyNotice:
        OnDialogReadyNotice();
        break;
    case kDeleteRetiredSocket:
        m_retiredSockets.clear();
        m_retiredTunnels.clear();
        break;
    case WM_TIMER:
        if (wparam == kReconnectTimer) {
            OnReconnectTimer();
        } else if (wparam == kKeepAliveTimer) {
            OnKeepAliveTimer();
        } else if (wparam == kSpeedTimer) {
            OnSpeedTimer();
        } else if (wparam == kCounterTextTimer) {
            OnCounterTextTimer();
        }
        break;
    default:
        break;
    }
}

void CMainFrame::OnClosedNotice()
{
    // A notice from a socket that has since been replaced finds the new socket's flag clear.
    if (!m_socket || !m_socket->ClosedNoticeFlag()) {
        return;
    }
    // Retrying a refused password for ever would never ask for the right one, and a server with
    // autoban would ban this machine.
    const bool refused = ClosedOnRefusal();
    m_refusedLogins = refused ? m_refusedLogins + 1 : 0;
    if (m_refusedLogins < kMaxRefusedLogins) {
        CloseAdminSocket(true);
        return;
    }
    m_refusedLogins = 0;
    const std::string serverSaid =
        m_loginLine.empty() ? std::string() : FillText(Translate("MainFrame", " 服务器: %1"), {m_loginLine});
    CloseAdminSocket(false);
    m_trouble = ServerTrouble::PasswordRefused;
    m_window.UpdateCommands();
    ShowStatus(Translate("MainFrame", "错误: 服务器拒绝了管理密码，已停止重新连接。请输入正确的密码。") +
                   serverSaid,
               LogLineType::Error);
    m_window.Notify(NotifyKind::ConnectionLost,
                    Translate("MainFrame", "服务器拒绝了管理密码，已停止重新连接。") + serverSaid);
    CConnectDialog dialog(*m_options);
    dialog.initialFocus = CConnectDialog::Field::Password;
    if (m_window.RunConnectDialog(dialog) && !m_socket && !m_destroyed) {
        StartConnection(false);
    }
}

bool CMainFrame::ClosedOnRefusal() const
{
    if (!m_socket->LoginAnswered() || m_socket->LogonConfirmed()) {
        return false;
    }
    // The server said why before it closed.
    if (!m_loginLine.empty()) {
        return true;
    }
    // An orderly close right after the answer. A reset, or a close after a long hold, is a
    // connection lost on its way (a server restarting, a network fault), not a verdict.
    const auto held = m_loop.Now() - m_socket->LoginAnsweredAt();
    return m_socket->CloseError() == 0 && held <= std::chrono::milliseconds(m_refusalWindowMs);
}

void CMainFrame::NoteLoginLine(const std::string& text, int type)
{
    if (type == LogLineType::Error && m_socket && m_socket->LoginAnswered() && !m_socket->LogonConfirmed()) {
        m_loginLine = text;
    }
}

void CMainFrame::OnReconnectTimer()
{
    StopReconnectTimer();
    if (m_socket) {
        return;
    }
    StartConnection(true);
}

void CMainFrame::OnKeepAliveTimer()
{
    // Not before the TCP connection is up: a send on a pending connect would be queued and go
    // out ahead of the login answer.
    if (m_socket && m_socket->IsTcpConnected()) {
        SendCommand(AdminMessageId::KeepAlive);
    }
    m_window.RefreshTrayIcon();
}

void CMainFrame::OnSpeedTimer()
{
    const std::uint32_t now = TickCount();
    const std::uint32_t elapsed = now - m_lastTick;
    m_window.SetPaneText(StatusPane::SendSpeed, FormatSpeedText(m_sent.Tick(elapsed)));
    m_window.SetPaneText(StatusPane::ReceiveSpeed, FormatSpeedText(m_received.Tick(elapsed)));
    m_lastTick = now;
}

void CMainFrame::AddTransfer(std::uint8_t direction, std::int32_t count)
{
    m_window.AddTraffic(direction == kTransferReceivedByServer ? 0 : 1, count);
    if (direction == kTransferReceivedByServer) {
        m_received.Add(count);
        m_window.PulseLight(ActivityLight::Receive);
        m_receivedTextStale = true;
    } else {
        m_sent.Add(count);
        m_window.PulseLight(ActivityLight::Send);
        m_sentTextStale = true;
    }
    // The first report after a quiet spell shows at once; later ones wait for the timer, which
    // shows the latest totals and stops once nothing has changed for one period.
    if (!m_counterTimerArmed) {
        ShowCounterTexts();
        m_loop.SetTimer(this, kCounterTextTimer, kCounterTextMs);
        m_counterTimerArmed = true;
    }
}

void CMainFrame::OnCounterTextTimer()
{
    if (m_receivedTextStale || m_sentTextStale) {
        ShowCounterTexts();
        return;
    }
    m_loop.KillTimer(this, kCounterTextTimer);
    m_counterTimerArmed = false;
}

void CMainFrame::ShowCounterTexts()
{
    if (m_receivedTextStale) {
        m_window.SetPaneText(StatusPane::BytesReceived, FillText(Translate("MainFrame", "已接收 %1 字节"),
                                                                 {FormatNumberGrouped(m_received.Total())}));
        m_receivedTextStale = false;
    }
    if (m_sentTextStale) {
        m_window.SetPaneText(StatusPane::BytesSent, FillText(Translate("MainFrame", "已发送 %1 字节"),
                                                             {FormatNumberGrouped(m_sent.Total())}));
        m_sentTextStale = false;
    }
}

void CMainFrame::SetIconStatus()
{
    m_window.SetTrayLook(
        ComputeTrayLook(IsLoggedOn() && m_stateKnown, m_serverState, m_users.RowCount() > 0));
}
