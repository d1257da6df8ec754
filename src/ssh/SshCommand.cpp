#include "ssh/SshCommand.h"

namespace {

// ssh expands "%" tokens in file names given with -i and -F.
std::string EscapePercent(const std::string& path)
{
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
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

} // namespace

std::vector<std::string> SshTunnelArguments(const t_sshtunnelspec& spec, unsigned localPort)
{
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
    if (spec.batchMode) {
        args.insert(args.end(), {"-o", "BatchMode=yes"});
    }
    if (!spec.configFile.empty()) {
        args.insert(args.end(), {"-F", EscapePercent(spec.configFile)});
    }
    if (!spec.identityFile.empty()) {
        args.insert(args.end(), {"-i", EscapePercent(spec.identityFile)});
    }
    args.insert(args.end(), {"-L", "127.0.0.1:" + std::to_string(localPort) + ":" +
                                       ForwardHost(spec.adminHost) + ":" + std::to_string(spec.adminPort)});
    if (!spec.target.user.empty()) {
        args.insert(args.end(), {"-l", spec.target.user});
    }
    if (spec.target.port != 0) {
        args.insert(args.end(), {"-p", std::to_string(spec.target.port)});
    }
    args.insert(args.end(), {"--", spec.target.host});
    return args;
}
