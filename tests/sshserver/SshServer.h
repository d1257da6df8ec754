#pragma once
// A real OpenSSH server for tests, started as the current user on a loopback port with host and
// user keys made for it, and an ssh client configuration of its own (known hosts, identity) so
// that nothing of the machine user's ~/.ssh is read or written.

#include "standin/StandinProcess.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

class SshServer
{
public:
    SshServer() = default;
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;
    ~SshServer();

    // Makes the keys and starts sshd; false with the reason in StartError(). With trustHostKey
    // the client's known hosts already hold the host key.
    bool Start(bool trustHostKey = true);
    // Restarts sshd with a new host key on the same port (the known hosts keep the old one).
    bool ChangeHostKey();
    void Stop();
    // The user's key no longer logs on.
    void RevokeUserKey();

    int Port() const { return m_port; }
    // "127.0.0.1:PORT" as --ssh and the dialog take it.
    std::string Target() const { return "127.0.0.1:" + std::to_string(m_port); }
    // The client's ssh configuration (-F), given to the programs as QUARROW_SSH_CONFIG.
    std::string ClientConfig() const { return m_folder.File("ssh_config"); }
    std::string KnownHosts() const { return m_folder.File("known_hosts"); }
    // The environment for a program under test: its ssh configuration and a HOME of its own.
    std::vector<std::string> ClientEnvironment() const;
    // The SHA256 fingerprint of the current host key, as ssh shows it.
    std::string HostKeyFingerprint() const;
    const std::string& StartError() const { return m_startError; }
    std::string Log() const;

    // The ssh clients now running with this server's client configuration.
    std::vector<pid_t> ClientProcesses() const;

private:
    bool MakeHostKey();
    bool Launch();

    TempFolder m_folder;
    pid_t m_pid = -1;
    int m_port = 0;
    int m_hostKeyGeneration = 0;
    std::string m_startError;
};

// Waits up to `ms` for `done`, checking every 20 ms.
bool WaitUntil(const std::function<bool()>& done, int ms);
