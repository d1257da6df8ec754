/*
 * Opens an SSH port forward and blocks until it can be used. Open rejects bad host texts before
 * ssh is started, fills the settings and then runs the thread's message loop. The observer
 * callbacks end that wait by setting one of two flags, while ssh's own output is passed to stderr
 * line by line.
 */
#include "SshConnection.h"

#include "CliText.h"
#include "TerminalText.h"
#include "platform/MessageLoop.h"

#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace {

// Asks for the controlling terminal itself, so redirected standard streams do not count as having
// none.
bool HasTerminal()
{
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace

unsigned CCliSshTunnel::Open(const std::string& targetText, const std::string& identity,
                             const std::string& adminHost, unsigned adminPort)
{
    std::string why;
    const auto target = ParseSshTarget(targetText, &why);
    if (!target) {
        FailUsage(CliText("--ssh %1: %2", {targetText, why}));
    }
    if (!IsSshHostText(adminHost)) {
        FailUsage(CliText("--host 在 --ssh 时是 SSH 主机所见的服务器地址: %1", {adminHost}));
    }
    t_sshtunnel settings;
    settings.target = *target;
    settings.identityFile = identity;
    if (const char* config = std::getenv(kSshConfigVariable)) {
        settings.configFile = config;
    }
    settings.adminHost = adminHost;
    settings.adminPort = adminPort;
    settings.batchMode = !HasTerminal();
    // Neither flag is cleared here, so one object serves one Open: a second call would find the
    // wait already over.
    m_tunnel = std::make_unique<CSshTunnel>(*this, settings);
    std::string error;
    if (!m_tunnel->Start(error)) {
        throw CliFailure{kExitConnection, CliText("无法建立 SSH 隧道: %1", {error})};
    }
    // No time limit of our own: ssh may be waiting for a pass phrase typed on the terminal, and
    // its ConnectTimeout and keep-alives end a dead connection.
    CMessageLoop::ForThread().RunUntil([this] { return m_ready || m_ended; });
    if (!m_ready) {
        throw CliFailure{kExitConnection,
                         CliText("无法建立到 %1 的 SSH 隧道: %2", {targetText, m_tunnel->EndReason()})};
    }
    return m_tunnel->LocalPort();
}

void CCliSshTunnel::OnSshTunnelReady(unsigned)
{
    m_ready = true;
}

void CCliSshTunnel::OnSshOutput(const std::string& line)
{
    // The prefix marks whose message it is, without doubling one that ssh wrote itself.
    std::cerr << (line.starts_with("ssh: ") ? "" : "ssh: ") << ForStderr(line) << '\n';
}

void CCliSshTunnel::OnSshTunnelEnded(const std::string&)
{
    m_ended = true;
}
