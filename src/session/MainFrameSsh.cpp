// The connection through an SSH tunnel: ssh is started for each attempt, the socket connects to
// its local port once it is up, and the tunnel ends with the connection. ssh's questions come
// back through the pass phrase helper to the window.
#include "local/Options.h"
#include "platform/Translate.h"
#include "session/AdminSocket.h"
#include "session/MainFrame.h"
#include "session/MainWindowInterface.h"
#include "ssh/AskpassServer.h"
#include "ssh/UnencryptedNotice.h"

#include <cstdlib>

namespace {

// ssh's reasons that another attempt in 5 seconds would only repeat (or ask again).
bool IsFinalSshFailure(const std::string& reason)
{
    // Matched anywhere in the text and with case: "Permission denied (publickey)." is final,
    // "Connection timed out" is not.
    for (const char* final : {"Host key verification failed", "Permission denied", "Too many authentication",
                              "Could not resolve hostname", "Bad configuration", "no such identity"}) {
        if (reason.find(final) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

// Checks the saved settings, prepares the way for ssh to ask questions, then starts ssh. The
// socket is connected later, from OnSshTunnelReady. Failures that end the attempt here close with
// false, so they are not retried.
void CMainFrame::StartTunnel()
{
    std::string why;
    const auto target = ParseSshTarget(m_options->GetOptionText(COptions::LastServerSshTarget), &why);
    const std::string address = m_options->GetOptionText(COptions::LastServerAddress);
    if (!target || !IsSshHostText(address)) {
        // A bad target explains itself through why; if the target is good, the address must be
        // what failed.
        ShowStatus(FillText(Translate("MainFrame", "错误: SSH 设置无效: %1"),
                            {target ? FillText(Translate("MainFrame", "服务器地址 %1"), {address}) : why}),
                   LogLineType::Error);
        CloseAdminSocket(false);
        return;
    }
    std::vector<std::string> environment;
    // Created once and kept for later attempts. If it cannot start it is dropped again, so the
    // next attempt tries anew, while this one goes on without questions.
    if (!m_askpass) {
        m_askpass = std::make_unique<CAskpassServer>(
            [this](const t_askpassrequest& request) { return AnswerSsh(request); });
        std::string error;
        if (!m_askpass->Start(error)) {
            ShowStatus(FillText(Translate("MainFrame", "错误: %1"), {error}), LogLineType::Error);
            m_askpass.reset();
        }
    }
    if (m_askpass) {
        // Without a helper of its own, this program's executable is named as the one ssh runs to
        // ask.
        environment = m_askpass->SshEnvironment(m_askpassHelper.empty() ? OwnProgramPath() : m_askpassHelper);
    }
    t_sshtunnel settings;
    settings.target = *target;
    settings.identityFile = m_options->GetOptionText(COptions::LastServerSshIdentity);
    if (const char* config = std::getenv(kSshConfigVariable)) {
        settings.configFile = config;
    }
    settings.adminHost = address;
    const std::int64_t port = m_options->GetOptionNumber(COptions::LastServerPort);
    // A port outside 1 to 65535 falls back to the default: 0 and 70000 both give 14147. The check
    // comes before the cast, which could turn a negative number into a large one.
    settings.adminPort = port > 0 && port <= 65535 ? static_cast<unsigned>(port) : 14147;
    // With nobody to answer, ssh must fail rather than wait for input.
    settings.batchMode = !m_askpass;
    ShowStatus(FillText(Translate("MainFrame", "正在建立到 %1 的 SSH 隧道..."), {SshTargetText(*target)}),
               LogLineType::Information);
    // Stored before Start, so the tunnel is already in place if a callback looks at m_tunnel. The
    // frame passes itself as the receiver of those callbacks.
    m_tunnel = std::make_unique<CSshTunnel>(*this, settings, environment);
    std::string error;
    if (!m_tunnel->Start(error)) {
        ShowStatus(FillText(Translate("MainFrame", "错误: 无法启动 ssh: %1"), {error}), LogLineType::Error);
        CloseAdminSocket(false);
    }
}

void CMainFrame::OnSshTunnelReady(unsigned localPort)
{
    // The connection may have been given up while ssh was still starting.
    if (!m_socket) {
        return;
    }
    ShowStatus(FillText(Translate("MainFrame", "SSH 隧道已建立 (本机端口 %1)"), {std::to_string(localPort)}),
               LogLineType::Information);
    // The socket talks to ssh's local end of the tunnel. A connect that does not finish at once
    // reports WSAEWOULDBLOCK, which means it is under way and is no error.
    if (!m_socket->Connect("127.0.0.1", localPort) && WSAGetLastError() != WSAEWOULDBLOCK) {
        ShowStatus(FillText(Translate("MainFrame", "错误，无法连接到服务器: %1"),
                            {SocketErrorReason(WSAGetLastError())}),
                   LogLineType::Error);
        CloseAdminSocket(true);
    }
}

void CMainFrame::OnSshOutput(const std::string& line)
{
    // Marks the origin once: "ssh: connect failed" stays as it is, "Permission denied" becomes
    // "ssh: Permission denied".
    ShowStatus(line.starts_with("ssh: ") ? line : "ssh: " + line, LogLineType::Information);
}

void CMainFrame::OnSshTunnelEnded(const std::string& reason)
{
    // Worked out before the socket is closed, since closing would lose the evidence. A local port
    // alone is not enough; the socket must have connected through it.
    const bool wasReady = m_tunnel && m_tunnel->LocalPort() != 0 && m_socket && m_socket->IsTcpConnected();
    ShowStatus(FillText(Translate("MainFrame", "错误: SSH 隧道已结束: %1"), {reason}), LogLineType::Error);
    if (!m_socket) {
        return;
    }
    // A tunnel that fell over mid-session is retried like any lost connection; one that never
    // came up for a reason that stays (a changed host key, a refused key) is not.
    const bool retry = wasReady || !IsFinalSshFailure(reason);
    // "Permission denied" before the session was up gives false and ends the attempts; the same
    // text after it was connected gives true.
    CloseAdminSocket(retry);
    // Only the final failure is notified here, as no further attempt will follow it.
    if (!retry) {
        m_window.Notify(NotifyKind::ConnectionLost,
                        FillText(Translate("MainFrame", "SSH 隧道失败: %1"), {reason}));
    }
}

// Answers one question from ssh. A text is the reply, an empty text means agreement or that no
// words are needed, and nullopt means the user declined.
std::optional<std::string> CMainFrame::AnswerSsh(const t_askpassrequest& request)
{
    switch (ClassifyAskpassPrompt(request.prompt, request.hint)) {
    case AskpassKind::HostKey: {
        const bool trust = m_window.AskQuestion(
            FillText(Translate("MainFrame", "SSH 服务器的主机密钥尚未知道:\n\n%1\n\n"
                                            "只有当这个指纹与服务器上的主机密钥一致时才应继续。"
                                            "信任这个主机密钥并连接吗?"),
                     {HostKeyDetails(request.prompt)}));
        // ssh expects the word itself here, so a refusal is sent as "no" rather than as nullopt.
        return std::string(trust ? "yes" : "no");
    }
    case AskpassKind::Confirm:
        return m_window.AskQuestion(request.prompt) ? std::optional<std::string>(std::string())
                                                    : std::nullopt;
    case AskpassKind::Notice:
        ShowStatus("ssh: " + request.prompt, LogLineType::Information);
        return std::string();
    case AskpassKind::Secret:
        break;
    }
    // Secrets come here, and so would a kind the switch does not list: the user is asked rather
    // than an answer made up.
    return m_window.AskSshSecret(request.prompt);
}

void CMainFrame::TellIfUnencrypted(const std::string& address, int port)
{
    if (IsLoopbackHost(address) || m_destroyed) {
        return;
    }
    const std::string key = address + ":" + std::to_string(port);
    // The insert both tests and records: the first call for "host:21" goes on, later ones in this
    // frame stop here. Another port on the same host counts as a different server.
    if (!m_toldUnencrypted.insert(key).second) {
        return;
    }
    for (t_serverlogin& server : m_options->SavedServers()) {
        // Entries that use SSH are skipped, since a choice about plain connections is kept only on
        // a plain entry for the same address and port.
        if (server.address == address && server.port == port && server.ssh.empty() && server.plainNoticeOff) {
            return;
        }
    }
    const std::string text = UnencryptedNoticeText(address);
    ShowStatus(text, LogLineType::Information);
    if (!m_window.ShowUnencryptedNotice(text)) {
        return;
    }
    // Stores the wish not to be told again on the first matching entry. A server that was never
    // saved has none, so the notice returns with the next run. The break also keeps the loop from
    // going on over the list after RememberServer.
    for (t_serverlogin& server : m_options->SavedServers()) {
        if (server.address == address && server.port == port && server.ssh.empty()) {
            server.plainNoticeOff = true;
            m_options->RememberServer(server);
            break;
        }
    }
}
