#pragma once
// A program run as a child for the crash tests: its environment changed, its standard error
// kept, its end awaited with a bound (and enforced with SIGKILL).

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

struct ChildResult
{
    int status = 0; // as waitpid gives it
    bool timedOut = false;
    std::string errorOutput;
    std::chrono::milliseconds took{0};
};

class CChildProcess
{
public:
    CChildProcess() = default;
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // `set` holds "NAME=value" entries, `unset` names; the rest of the environment is inherited.
    bool Start(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& set, const std::vector<std::string>& unset = {});
    pid_t Pid() const { return m_pid; }
    // Waits until the child's first line on standard output, or the bound.
    bool WaitForLine(std::chrono::milliseconds bound);
    ChildResult Finish(std::chrono::milliseconds bound);

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_errorFile;
    std::chrono::steady_clock::time_point m_started;
};

// Signal that ended the child, or 0 when it exited.
int EndingSignal(const ChildResult& result);
