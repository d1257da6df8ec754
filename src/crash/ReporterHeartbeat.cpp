/*
 * Runs a thread that sends one byte per period to the crashed process, as long as NoteProgress was
 * called recently enough. The two sides share an atomic time stamp; the mutex guards only the stop
 * flag, which the destructor sets before it joins.
 */
#include "crash/ReporterHeartbeat.h"

#include "crash/CrashHandler.h"

#include <sys/socket.h>

namespace {

std::chrono::steady_clock::rep Now()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

} // namespace

void SendToCrashedProcess(int socket, char byte)
{
    // Once the crashed process has ended nobody listens; that must not end the reporter.
    (void)!send(socket, &byte, 1, MSG_NOSIGNAL);
}

CReporterHeartbeat::CReporterHeartbeat(int socket, std::chrono::milliseconds period,
                                       std::chrono::milliseconds stallBound)
    : m_socket(socket), m_period(period), m_stallBound(stallBound), m_lastProgress(Now()),
      m_thread([this] { Run(); })
{}

CReporterHeartbeat::~CReporterHeartbeat()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CReporterHeartbeat::NoteProgress()
{
    m_lastProgress = Now();
}

void CReporterHeartbeat::Run()
{
    std::unique_lock lock(m_mutex);
    // A timeout returns false and runs the body; a stop returns true and ends the loop without
    // waiting out the period.
    while (!m_wake.wait_for(lock, m_period, [this] { return m_stopping; })) {
        const std::chrono::steady_clock::duration still(Now() - m_lastProgress.load());
        if (still < m_stallBound) {
            SendToCrashedProcess(m_socket, kReporterAlive);
        }
    }
}
