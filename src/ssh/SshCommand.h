#pragma once
// The ssh command line of a tunnel: a local port on 127.0.0.1 forwarded to the administration
// port as the SSH host sees it, nothing else (no shell, no agent or X11 forwarding, no shared
// master connection whose life is not ours), with OpenSSH's own host key checking.

#include "ssh/SshTarget.h"

#include <string>
#include <vector>

struct t_sshtunnel
{
    t_sshtarget target;
    std::string identityFile;            // empty: ssh's own keys
    std::string configFile;              // empty: the user's ssh configuration
    std::string adminHost = "127.0.0.1"; // as the SSH host sees the server
    unsigned adminPort = 14147;
    bool batchMode = false; // no one can answer a prompt
};

// The environment variable that names an ssh configuration file to use in place of the user's.
inline constexpr const char* kSshConfigVariable = "QUARROW_SSH_CONFIG";

// The arguments after "ssh" (the caller has checked the hosts with IsSshHostText).
std::vector<std::string> SshTunnelArguments(const t_sshtunnel& settings, unsigned localPort);
