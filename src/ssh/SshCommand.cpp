/*
 * Turns tunnel settings into ssh's argument list. Each value is an element of its own, so nothing
 * needs shell quoting. Settings left empty or zero add no option and leave the choice to ssh. ssh
 * keeps the first value it obtains for an option, so those given here win over the configuration
 * file.
 */
#include "ssh/SshCommand.h"

namespace {

// ssh expands "%" tokens in file names given with -i and -F.
std::string EscapePercent(const std::string& path)
{
    // "/keys/100%/id" becomes "/keys/100%%/id", which ssh turns back into the real name.
    std::string escaped;
    for (char c : path) {
        escaped += c;
        if (c == '%') {
            escaped += '%';
        }
    }
    return escaped;
}

std::string ForwardHost(const std::string& host)
{
    // "::1" becomes "[::1]"; without brackets its colons would run into those that separate the
    // parts of -L.
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

} // namespace

std::vector<std::string> SshTunnelArguments(const t_sshtunnel& settings, unsigned localPort)
{
    // A silent host is dropped after about 45 seconds, three probes 15 seconds apart.
    // ClearAllForwardings is set because a "yes" in the user's configuration would discard the -L
    // below.
    std::vector<std::string> args = {
        "-N",
        "-n",
        "-T",
        "-x",
        "-a",
        "-o",
        "ExitOnForwardFailure=yes",
        "-o",
        "StrictHostKeyChecking=ask",
        "-o",
        "ServerAliveInterval=15",
        "-o",
        "ServerAliveCountMax=3",
        "-o",
        "ConnectTimeout=20",
        "-o",
        "ControlMaster=no",
        "-o",
        "ControlPath=none",
        "-o",
        "PermitLocalCommand=no",
        "-o",
        "ClearAllForwardings=no",
    };
    if (settings.batchMode) {
        args.insert(args.end(), {"-o", "BatchMode=yes"});
    }
    if (!settings.configFile.empty()) {
        args.insert(args.end(), {"-F", EscapePercent(settings.configFile)});
    }
    if (!settings.identityFile.empty()) {
        args.insert(args.end(), {"-i", EscapePercent(settings.identityFile)});
    }
    args.insert(args.end(),
                {"-L", "127.0.0.1:" + std::to_string(localPort) + ":" + ForwardHost(settings.adminHost) +
                           ":" + std::to_string(settings.adminPort)});
    if (!settings.target.user.empty()) {
        args.insert(args.end(), {"-l", settings.target.user});
    }
    if (settings.target.port != 0) {
        args.insert(args.end(), {"-p", std::to_string(settings.target.port)});
    }
    // "--" ends the options, so whatever follows is taken as the host.
    args.insert(args.end(), {"--", settings.target.host});
    return args;
}
