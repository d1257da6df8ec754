/*
 * Holds a whole process still for as long as a CProcessStop object lives. The constructor seizes
 * and interrupts one thread after another, and the destructor detaches them, handing back any
 * signal caught on the way. ptrace ties a stopped thread to the thread that seized it, so the
 * object must be used and destroyed on the thread that made it.
 */
#include "crash/ProcessStop.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <sys/ptrace.h>
#include <sys/wait.h>

namespace {

std::vector<pid_t> ListThreads(pid_t pid)
{
    std::vector<pid_t> threads;
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* tasks = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(tasks)) {
            // Skips the "." and ".." entries.
            if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9') {
                threads.push_back(static_cast<pid_t>(std::atol(entry->d_name)));
            }
        }
        closedir(tasks);
    }
    return threads;
}

} // namespace

CProcessStop::CProcessStop(pid_t pid) : m_pid(pid)
{
    // Threads may start while others are being stopped: list again until nothing is new.
    for (bool found = true; found;) {
        found = false;
        for (pid_t tid : ListThreads(pid)) {
            if (std::find(m_threads.begin(), m_threads.end(), tid) == m_threads.end() && StopThread(tid)) {
                found = true;
            }
        }
    }
    if (m_threads.empty() && m_error.empty()) {
        m_error = "进程 " + std::to_string(pid) + " 已不存在";
    }
}

CProcessStop::~CProcessStop()
{
    for (std::size_t i = 0; i < m_threads.size(); ++i) {
        // Both vectors grow together in StopThread, so index i names a thread and its signal; 0
        // delivers none.
        ptrace(PTRACE_DETACH, m_threads[i], nullptr,
               reinterpret_cast<void*>(static_cast<long>(m_pendingSignals[i])));
    }
}

bool CProcessStop::StopThread(pid_t tid)
{
    if (ptrace(PTRACE_SEIZE, tid, nullptr, nullptr) != 0) {
        if (m_error.empty()) {
            m_error = std::string("ptrace: ") + std::strerror(errno);
        }
        return false;
    }
    if (ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) != 0) {
        ptrace(PTRACE_DETACH, tid, nullptr, nullptr);
        return false;
    }
    int status = 0;
    // __WALL is needed to wait for threads made by clone as well as ordinary processes.
    while (waitpid(tid, &status, __WALL) < 0 && errno == EINTR) {
    }
    if (!WIFSTOPPED(status)) {
        return false; // the thread ended meanwhile
    }
    // A signal that was on its way stops the thread first; it is delivered on detach.
    const bool signalStop = (status >> 16) == 0 && WSTOPSIG(status) != SIGTRAP;
    m_threads.push_back(tid);
    m_pendingSignals.push_back(signalStop ? WSTOPSIG(status) : 0);
    return true;
}
