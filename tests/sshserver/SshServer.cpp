/*
 * Runs a private sshd for tests, with its keys, configuration and log all kept in one temporary
 * folder. Start makes the host and user keys and the client's configuration, then Launch writes
 * the server's configuration, forks sshd and watches its log until it listens. ChangeHostKey goes
 * through Stop and Launch again with the same port. The process id, the port and the folder are
 * the state these steps share, and a process id of -1 means that no server is running.
 */
#include "sshserver/SshServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

int RunQuiet(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// A file that is missing or cannot be opened reads as an empty string. Launch relies on this while
// it polls for a log that sshd's process may not have created yet.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binds to port 0, which makes the kernel choose a free port, and reads the choice back with
// getsockname. The port is released again on return, so another process may take it before sshd
// does; Start therefore makes several attempts. Returns 0 if no port could be had.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

} // namespace

// The condition is tested before the clock, so it runs at least once even when ms is 0. The steady
// clock keeps changes of the system time from stretching or cutting the wait.
bool WaitUntil(const std::function<bool()>& done, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

SshServer::~SshServer()
{
    // Runs before the members are destroyed, so sshd has ended while its folder still exists.
    Stop();
}

bool SshServer::MakeHostKey()
{
    ++m_hostKeyGeneration;
    const std::string key = m_folder.File("host_key");
    // ssh-keygen asks before it overwrites a key, so the old pair has to go first. Removing a file
    // that is not there is no error, which covers the first call.
    std::filesystem::remove(key);
    std::filesystem::remove(key + ".pub");
    return RunQuiet("ssh-keygen -q -t ed25519 -N '' -C host" + std::to_string(m_hostKeyGeneration) + " -f '" +
                    key + "'") == 0;
}

bool SshServer::Start(bool trustHostKey)
{
    if (::access("/usr/sbin/sshd", X_OK) != 0) {
        m_startError = "/usr/sbin/sshd is missing (install openssh-server)";
        return false;
    }
    // Run as root, sshd needs its privilege separation directory, which the system's service
    // would make.
    if (::geteuid() == 0) {
        ::mkdir("/run/sshd", 0755);
    }
    const std::string userKey = m_folder.File("user_key");
    if (!MakeHostKey() || RunQuiet("ssh-keygen -q -t ed25519 -N '' -C user -f '" + userKey + "'") != 0) {
        m_startError = "ssh-keygen failed";
        return false;
    }
    // The user's public key becomes the whole list of keys that may log on.
    std::filesystem::copy_file(userKey + ".pub", m_folder.File("authorized_keys"));
    std::filesystem::create_directory(m_folder.File("home"));
    std::ofstream(ClientConfig()) << "Host *\n"
                                  << "  UserKnownHostsFile " << KnownHosts() << "\n"
                                  << "  GlobalKnownHostsFile /dev/null\n"
                                  << "  IdentityFile " << userKey << "\n"
                                  << "  IdentitiesOnly yes\n"
                                  << "  IdentityAgent none\n"
                                  << "  UpdateHostKeys no\n";
    // Each attempt takes a new port, since the usual risk is that someone else took the last one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = FreePort();
        if (Launch()) {
            if (trustHostKey) {
                std::ofstream(KnownHosts())
                    << "[127.0.0.1]:" << m_port << " " << ReadFile(m_folder.File("host_key.pub"));
            }
            return true;
        }
    }
    return false;
}

bool SshServer::Launch()
{
    const std::string config = m_folder.File("sshd_config");
    std::ofstream(config) << "Port " << m_port << "\n"
                          << "ListenAddress 127.0.0.1\n"
                          << "HostKey " << m_folder.File("host_key") << "\n"
                          << "AuthorizedKeysFile " << m_folder.File("authorized_keys") << "\n"
                          << "UsePAM no\n"
                          << "StrictModes no\n"
                          << "PidFile none\n"
                          << "PasswordAuthentication no\n"
                          << "KbdInteractiveAuthentication no\n"
                          << "PermitRootLogin prohibit-password\n"
                          << "AllowTcpForwarding yes\n"
                          << "LogLevel VERBOSE\n";
    const std::string log = m_folder.File("sshd.log");
    std::filesystem::remove(log); // an earlier run's listening line
    // The option -D keeps sshd in the foreground, so this pid is the server itself and Stop can
    // signal it. With -e it logs to standard error, which the child has pointed at the log file.
    m_pid = ::fork();
    if (m_pid == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execl("/usr/sbin/sshd", "/usr/sbin/sshd", "-D", "-e", "-f", config.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::string listening = "Server listening on 127.0.0.1 port " + std::to_string(m_port);
    // Also ends the wait when sshd has exited, so that a bad start does not cost the full ten
    // seconds.
    const bool up = WaitUntil(
        [&] {
            int status = 0;
            return ReadFile(log).find(listening) != std::string::npos ||
                   ::waitpid(m_pid, &status, WNOHANG) == m_pid;
        },
        10000);
    // The wait succeeds for an early exit too, so only the listening line in the log tells a
    // running server from a dead one.
    if (!up || ReadFile(log).find(listening) == std::string::npos) {
        m_startError = "sshd did not start: " + ReadFile(log);
        Stop();
        return false;
    }
    return true;
}

bool SshServer::ChangeHostKey()
{
    // The old server must be gone first, because the new one binds the same port.
    Stop();
    return MakeHostKey() && Launch();
}

void SshServer::Stop()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        // Waiting without WNOHANG reaps the process and ensures it has ended before the caller
        // goes on. Setting the pid to -1 makes a second call do nothing.
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
}

void SshServer::RevokeUserKey()
{
    // Opening with trunc empties the file. sshd reads it at each logon, so no restart is needed.
    std::ofstream(m_folder.File("authorized_keys"), std::ios::trunc);
}

std::vector<std::string> SshServer::ClientEnvironment() const
{
    return {"QUARROW_SSH_CONFIG=" + ClientConfig(), "HOME=" + m_folder.File("home")};
}

std::string SshServer::HostKeyFingerprint() const
{
    const std::string out = m_folder.File("fingerprint");
    RunQuiet("ssh-keygen -l -E sha256 -f '" + m_folder.File("host_key.pub") + "' > '" + out + "'");
    std::istringstream words(ReadFile(out));
    std::string bits;
    std::string fingerprint;
    words >> bits >> fingerprint;
    return fingerprint;
}

std::string SshServer::Log() const
{
    // Launch removes the log first, so this covers only the latest run of the server.
    return ReadFile(m_folder.File("sshd.log"));
}

std::vector<pid_t> SshServer::ClientProcesses() const
{
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        // Directories named with digits alone are processes; the other entries in /proc are
        // skipped.
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string cmdline = ReadFile(entry.path().string() + "/cmdline");
        // The arguments in cmdline are separated by null characters, and spaces in their place let
        // the checks below treat them as one text. A process that ended meanwhile reads as empty
        // and does not match.
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        std::string stat = ReadFile(entry.path().string() + "/stat");
        // The state follows the name in parentheses, as in "1234 (ssh) Z 1", so this finds clients
        // that have ended but were not reaped.
        const bool zombie = stat.find(") Z ") != std::string::npos;
        if (!zombie && cmdline.starts_with("ssh ") && cmdline.find(ClientConfig()) != std::string::npos) {
            found.push_back(static_cast<pid_t>(std::stoi(name)));
        }
    }
    return found;
}
