#pragma once
// The shell tool's SSH tunnel: ssh asks on the terminal for whatever it needs (or, without a
// terminal, asks nothing and fails with its reason); its messages go to stderr.

#include "CliContext.h"
#include "ssh/SshTunnel.h"

#include <memory>

class CCliSshTunnel final : public CSshTunnelObserver
{
public:
    CCliSshTunnel() = default;
    CCliSshTunnel(const CCliSshTunnel&) = delete;
    CCliSshTunnel& operator=(const CCliSshTunnel&) = delete;

    // Starts ssh to `target` ("[user@]host[:port]") forwarding to the administration port as the
    // SSH host sees it, and waits until the forward is up; the local port. Throws CliFailure
    // (code 3) with ssh's reason when it ends first, code 2 for a target that is none.
    unsigned Open(const std::string& target, const std::string& identity, const std::string& adminHost,
                  unsigned adminPort);

    void OnSshTunnelReady(unsigned localPort) override;
    void OnSshOutput(const std::string& line) override;
    void OnSshTunnelEnded(const std::string& reason) override;

private:
    std::unique_ptr<CSshTunnel> m_tunnel;
    bool m_ready = false;
    bool m_ended = false;
};
