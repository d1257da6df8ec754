#pragma once
// One SSH tunnel: OpenSSH's own client forwarding a local port on 127.0.0.1 to the
// administration port beyond the SSH host. It lives with one connection attempt: the owner
// starts it, connects to LocalPort() once it is ready, and deletes it when the connection ends.
// Everything ssh writes to stderr is handed on line by line; the last lines are its reason when
// it ends. All callbacks come from the thread's message loop; the observer must not delete the
// tunnel from inside one (retire it and delete it from a posted notice).

#include "platform/ChildProcess.h"
#include "platform/MessageLoop.h"
#include "ssh/SshCommand.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CSshTunnelObserver
{
public:
    // The forward is up; connect to 127.0.0.1:localPort.
    virtual void OnSshTunnelReady(unsigned localPort) = 0;
    // One line ssh wrote (its warnings, prompts it could not ask, errors).
    virtual void OnSshOutput(const std::string& line) = 0;
    // ssh has ended, before or after the forward came up; reason: its last words.
    virtual void OnSshTunnelEnded(const std::string& reason) = 0;

protected:
    ~CSshTunnelObserver() = default;
};

class CSshTunnel final : public IMessageTarget
{
public:
    enum class State { Idle, Starting, Ready, Ended };

    // environment: "NAME=value" entries for ssh (the pass phrase helper's).
    CSshTunnel(CSshTunnelObserver& observer, t_sshtunnel settings, std::vector<std::string> environment = {});
    // Ends ssh.
    ~CSshTunnel();
    CSshTunnel(const CSshTunnel&) = delete;
    CSshTunnel& operator=(const CSshTunnel&) = delete;

    // Starts ssh; false (with the reason) when it cannot be started at all.
    bool Start(std::string& error);
    void Stop();
    // For an owner that ends the tunnel because the connection through it broke: ssh's reason
    // when it has ended by itself (waiting up to waitMs for it), not yet reported.
    std::optional<std::string> UnreportedEnd(int waitMs);

    State GetState() const { return m_state; }
    unsigned LocalPort() const { return m_port; }
    // ssh's process id while it runs (for tests), else 0.
    pid_t SshPid() const { return m_child ? m_child->Pid() : 0; }
    // The reason once it has ended.
    const std::string& EndReason() const { return m_endReason; }

    // The program started as ssh ("ssh" in PATH normally).
    static void SetProgramForTesting(std::string program);

    void OnMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) override;

private:
    static constexpr unsigned kPollTimer = 1;
    static constexpr unsigned kPollMs = 50;
    // Tries with another port when the one picked was taken before ssh could listen on it.
    static constexpr int kMaxPortTries = 3;

    bool Spawn(std::string& error);
    void Poll();
    // Hands on what ssh wrote; false once the pipe has closed.
    bool ReadOutput();
    void OnStderrReady();
    void Ended();
    std::string Reason() const;

    CSshTunnelObserver& m_observer;
    t_sshtunnel m_settings;
    std::vector<std::string> m_environment;
    CMessageLoop& m_loop;
    std::unique_ptr<CChildProcess> m_child;
    State m_state = State::Idle;
    unsigned m_port = 0;
    int m_portTries = 0;
    bool m_watching = false;
    std::string m_partialLine;
    std::deque<std::string> m_lastLines;
    std::string m_endReason;
};
