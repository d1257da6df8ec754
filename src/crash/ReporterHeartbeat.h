#pragma once
// The reporter's signs of life come from a thread of its own, so that work which waits without
// being hung (a window system whose D-Bus peer answers only at the call's timeout) never looks
// like silence to the crashed process. The thread signs only while the reporter's own work has
// moved within the stall bound: a reporter that truly hangs still falls silent.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Sends one byte to the crashed process; nobody listening is no error.
void SendToCrashedProcess(int socket, char byte);

class CReporterHeartbeat
{
public:
    CReporterHeartbeat(int socket, std::chrono::milliseconds period, std::chrono::milliseconds stallBound);
    ~CReporterHeartbeat();
    CReporterHeartbeat(const CReporterHeartbeat&) = delete;
    CReporterHeartbeat& operator=(const CReporterHeartbeat&) = delete;

    // The reporter's work moved on.
    void NoteProgress();

private:
    void Run();

    const int m_socket;
    const std::chrono::milliseconds m_period;
    const std::chrono::milliseconds m_stallBound;
    std::atomic<std::chrono::steady_clock::rep> m_lastProgress;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread; // last: starts once everything above is set
};
