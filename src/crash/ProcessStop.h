#pragma once
// Stops every thread of a process with ptrace (PTRACE_SEIZE and PTRACE_INTERRUPT) and lets them
// go again when destroyed. Needs the same rights as a debugger: the reporter is the crashed
// process's child and allowed by PR_SET_PTRACER.

#include <string>
#include <sys/types.h>
#include <vector>

class CProcessStop
{
public:
    explicit CProcessStop(pid_t pid);
    ~CProcessStop();
    CProcessStop(const CProcessStop&) = delete;
    CProcessStop& operator=(const CProcessStop&) = delete;

    // False when not a single thread could be stopped; Error() says why.
    bool Stopped() const { return !m_threads.empty(); }
    const std::string& Error() const { return m_error; }
    pid_t Pid() const { return m_pid; }
    const std::vector<pid_t>& Threads() const { return m_threads; }

private:
    bool StopThread(pid_t tid);

    pid_t m_pid;
    std::vector<pid_t> m_threads;
    std::vector<int> m_pendingSignals;
    std::string m_error;
};
