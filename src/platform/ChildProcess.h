#pragma once
// A child program that never outlives us: started with fork and exec, it is sent SIGTERM by the
// kernel when the thread that started it ends, also when the program is killed with SIGKILL.
// Its stdin and stdout are /dev/null; its stderr comes back through a pipe.

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

struct t_childprogram
{
    // A path, or a name looked up in PATH.
    std::string command;
    std::vector<std::string> args; // after argv[0]
    // "NAME=value" entries that replace or add to our own environment.
    std::vector<std::string> environment;
};

class CChildProcess
{
public:
    // Nullptr with the reason in `error` when the program cannot be found or started.
    static std::unique_ptr<CChildProcess> Start(const t_childprogram& program, std::string& error);
    // Stops the child (see Stop).
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    // The read end of the child's stderr (non-blocking); -1 once closed.
    int StderrFd() const { return m_stderr; }
    void CloseStderr();

    // True once the child has ended (reaps it without waiting).
    bool HasExited();
    // Waits up to `ms` for the child to end.
    bool WaitForExit(int ms);
    // The wait status once it has ended.
    int WaitStatus() const { return m_status; }
    // "退出码 N" or "被信号 N 结束".
    std::string ExitText() const;

    // SIGTERM, then SIGKILL when it has not ended within graceMs; always reaps.
    void Stop(int graceMs = 1000);

private:
    CChildProcess(pid_t pid, int stderrFd) : m_pid(pid), m_stderr(stderrFd) {}

    pid_t m_pid;
    int m_stderr;
    bool m_exited = false;
    int m_status = 0;
};

// The program's absolute path as PATH finds it; empty when it is not there or not executable.
std::string FindProgram(const std::string& name);
