/*
 * Runs ssh as a child process that forwards a freshly picked loopback port, and learns that the
 * forward is up by checking whether the child listens on that port. Start spawns it and sets a
 * timer; the ticks read stderr, retry with another port if the first was taken, and report ready
 * or ended. Once ready, the timer gives way to a watch on stderr, whose closing shows that ssh
 * ended. m_state limits polling to the starting phase, and m_lastLines supplies the end reason.
 */
#include "ssh/SshTunnel.h"

#include "platform/Translate.h"
#include "ssh/LoopbackListener.h"

#include <cerrno>
#include <sys/epoll.h>
#include <unistd.h>

namespace {

constexpr std::size_t kKeptLines = 8;
constexpr std::size_t kMaxLineBytes = 4096;

std::string& SshProgram()
{
    static std::string program = "ssh";
    return program;
}

} // namespace

void CSshTunnel::SetProgramForTesting(std::string program)
{
    SshProgram() = std::move(program);
}

CSshTunnel::CSshTunnel(CSshTunnelObserver& observer, t_sshtunnel settings,
                       std::vector<std::string> environment)
    : m_observer(observer), m_settings(std::move(settings)), m_environment(std::move(environment)),
      m_loop(CMessageLoop::ForThread())
{}

CSshTunnel::~CSshTunnel()
{
    // Stop comes first because the stderr watch captures this; it and the timer must be gone
    // before the object is.
    Stop();
    m_loop.UnregisterTarget(this);
}

bool CSshTunnel::Start(std::string& error)
{
    m_state = State::Starting;
    if (!Spawn(error)) {
        m_state = State::Ended;
        m_endReason = error;
        return false;
    }
    m_loop.SetTimer(this, kPollTimer, kPollMs);
    return true;
}

bool CSshTunnel::Spawn(std::string& error)
{
    // Counts the first start too, so with a limit of 3 there are at most two retries.
    ++m_portTries;
    m_port = PickFreeLoopbackPort();
    if (m_port == 0) {
        error = Translate("ssh", "找不到空闲的本地端口");
        return false;
    }
    t_childprogram ssh{SshProgram(), SshTunnelArguments(m_settings, m_port), m_environment};
    m_child = CChildProcess::Start(ssh, error);
    return m_child != nullptr;
}

void CSshTunnel::Stop()
{
    m_loop.KillTimer(this, kPollTimer);
    if (m_child) {
        // The watch has to go before the child, whose descriptor it uses.
        if (m_watching) {
            m_loop.UnwatchDescriptor(m_child->StderrFd());
            m_watching = false;
        }
        m_child.reset();
    }
    if (m_state != State::Idle) {
        m_state = State::Ended;
    }
}

std::optional<std::string> CSshTunnel::UnreportedEnd(int waitMs)
{
    if (!m_child || m_state == State::Ended || !m_child->WaitForExit(waitMs)) {
        return std::nullopt;
    }
    // Takes in ssh's final words before Reason() looks at the last line. The end is returned to
    // the caller, not sent to OnSshTunnelEnded.
    ReadOutput();
    m_state = State::Ended;
    m_endReason = Reason();
    return m_endReason;
}

void CSshTunnel::OnMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t /*lparam*/)
{
    if (msg == WM_TIMER && wparam == kPollTimer) {
        Poll();
    }
}

void CSshTunnel::Poll()
{
    if (!m_child || m_state != State::Starting) {
        return;
    }
    ReadOutput();
    if (m_child->HasExited()) {
        // ssh may have written between the read above and its exit; this second read gets those
        // last lines, which the port check depends on.
        ReadOutput();
        const bool portTaken =
            !m_lastLines.empty() &&
            m_lastLines.back().find("Could not request local forwarding") != std::string::npos;
        if (portTaken && m_portTries < kMaxPortTries) {
            std::string error;
            if (Spawn(error)) {
                return;
            }
            // The failed Spawn left no child, so this text becomes the last line and thereby the
            // reason Ended() reports.
            m_lastLines.push_back(error);
        }
        Ended();
        return;
    }
    // Asks about this child's own listener, since another program could have taken the port.
    if (ProcessListensOnLoopback(m_child->Pid(), m_port)) {
        m_loop.KillTimer(this, kPollTimer);
        m_state = State::Ready;
        m_watching = true;
        m_loop.WatchDescriptor(m_child->StderrFd(), EPOLLIN | EPOLLRDHUP,
                               [this](std::uint32_t) { OnStderrReady(); });
        m_observer.OnSshTunnelReady(m_port);
    }
}

void CSshTunnel::OnStderrReady()
{
    if (!m_child) {
        return;
    }
    if (ReadOutput()) {
        return;
    }
    // The pipe closed: ssh has ended (or is about to).
    m_loop.UnwatchDescriptor(m_child->StderrFd());
    m_watching = false;
    m_child->WaitForExit(2000);
    Ended();
}

bool CSshTunnel::ReadOutput()
{
    const int fd = m_child ? m_child->StderrFd() : -1;
    if (fd < 0) {
        return false;
    }
    char buffer[4096];
    for (;;) {
        // Reads until the pipe would block, so one call drains it; this relies on a non-blocking
        // descriptor.
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        if (got == 0) {
            if (!m_partialLine.empty()) {
                m_lastLines.push_back(m_partialLine);
                m_observer.OnSshOutput(m_partialLine);
                m_partialLine.clear();
            }
            return false;
        }
        for (ssize_t i = 0; i < got; ++i) {
            const char c = buffer[i];
            if (c != '\n' && c != '\r') {
                if (m_partialLine.size() < kMaxLineBytes) {
                    m_partialLine += c;
                }
                continue;
            }
            // Both \r and \n end a line, so "\r\n" yields an empty second one, dropped here.
            if (m_partialLine.empty()) {
                continue;
            }
            m_lastLines.push_back(m_partialLine);
            if (m_lastLines.size() > kKeptLines) {
                m_lastLines.pop_front();
            }
            // The member is emptied before calling out, so the observer never runs with a
            // half-handled line.
            const std::string line = std::move(m_partialLine);
            m_partialLine.clear();
            m_observer.OnSshOutput(line);
        }
    }
}

std::string CSshTunnel::Reason() const
{
    if (!m_lastLines.empty()) {
        return m_lastLines.back();
    }
    return m_child ? "ssh " + m_child->ExitText() : Translate("ssh", "ssh 已结束");
}

void CSshTunnel::Ended()
{
    m_loop.KillTimer(this, kPollTimer);
    m_endReason = Reason();
    m_state = State::Ended;
    m_observer.OnSshTunnelEnded(m_endReason);
}
