/*
 * Start prepares the path, arguments and environment, forks, and learns through a close-on-exec
 * pipe whether exec worked; RunChild is the child's side of that. The returned object owns the pid
 * and the read end of the stderr pipe. HasExited is the one place that reaps, and WaitForExit,
 * Stop and the destructor all go through it, so a signal is sent only while the pid is still ours.
 * The class has no lock of its own.
 */
#include "platform/ChildProcess.h"

#include "platform/Translate.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Entries of our environment whose name also occurs in `extra` are dropped, then `extra` is
// appended: "LANG=de" with an extra "LANG=C" leaves only "LANG=C".
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> merged;
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& add : extra) {
            replaced = replaced || nameOf(add) == nameOf(entry);
        }
        if (!replaced) {
            merged.push_back(entry);
        }
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

// The pointers refer into `strings`, which must stay alive and unchanged while they are used. The
// closing null is the end mark execve expects.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Between fork and exec: only async-signal-safe calls. Reports a failure as errno on `report`.
[[noreturn]] void RunChild(const char* path, char** argv, char** envp, pid_t parent, int errWrite, int report)
{
    // The kernel sends SIGTERM when the forking thread ends; a parent that ended before this
    // call would never send it, so check that it is still ours.
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) {
        ::_exit(127);
    }
    // The signal mask survives fork and exec; a SIGTERM blocked in the starting thread would
    // otherwise stay blocked in the program and make Stop wait for its SIGKILL.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Ignored signals stay ignored across exec; the child gets the defaults.
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) {
        ::signal(sig, SIG_DFL);
    }
    // dup2 leaves descriptors 0 to 2 without close-on-exec, so they survive while everything from
    // 3 up closes at exec, the report pipe included.
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(errWrite, 2) < 0) {
        const int e = errno;
        (void)!::write(report, &e, sizeof e);
        ::_exit(127);
    }
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execve(path, argv, envp);
    // Reached only when execve failed, as success does not return.
    const int e = errno;
    (void)!::write(report, &e, sizeof e);
    ::_exit(127);
}

} // namespace

std::string FindProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos) {
        return ::access(name.c_str(), X_OK) == 0 ? name : std::string();
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // For "/bin:/opt" the pieces start at 0 and 5; the last one ends at the string's size, 9, so
    // start becomes 10 and the loop ends. Empty pieces are skipped.
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return {};
}

std::unique_ptr<CChildProcess> CChildProcess::Start(const t_childprogram& program, std::string& error)
{
    std::string path = FindProgram(program.command);
    if (path.empty()) {
        error = FillText(Translate("ChildProcess", "找不到程序 %1"), {program.command});
        return nullptr;
    }
    // The program sees its name as the caller gave it in argv[0], while execve gets the path that
    // was found.
    std::vector<std::string> argvStrings{program.command};
    argvStrings.insert(argvStrings.end(), program.args.begin(), program.args.end());
    std::vector<std::string> envStrings = MergedEnvironment(program.environment);
    // Everything that allocates happens before the fork: in the child another thread's heap lock
    // could stay held for good.
    std::vector<char*> argv = Pointers(argvStrings);
    std::vector<char*> envp = Pointers(envStrings);

    int errPipe[2];
    int reportPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    if (::pipe2(reportPipe, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        ::close(errPipe[0]);
        ::close(errPipe[1]);
        return nullptr;
    }
    // Taken before the fork so the child can compare it with getppid and notice a parent that has
    // already ended.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        RunChild(path.c_str(), argv.data(), envp.data(), parent, errPipe[1], reportPipe[1]);
    }
    // Saved before the closes, which may change errno. Our copies of the write ends must go, or
    // the read below would never see the end of the pipe.
    const int forkErrno = errno;
    ::close(errPipe[1]);
    ::close(reportPipe[1]);
    if (pid < 0) {
        ::close(errPipe[0]);
        ::close(reportPipe[0]);
        error = std::strerror(forkErrno);
        return nullptr;
    }
    int childErrno = 0;
    ssize_t got = 0;
    // Blocks until exec closes the pipe, giving 0 bytes, or the child sends its errno, giving
    // sizeof(int) bytes.
    do {
        got = ::read(reportPipe[0], &childErrno, sizeof childErrno);
    } while (got < 0 && errno == EINTR);
    ::close(reportPipe[0]);
    // From here the object owns the pid and descriptor, so the failure return below also reaps the
    // child and closes the pipe.
    std::unique_ptr<CChildProcess> child(new CChildProcess(pid, errPipe[0]));
    if (got == static_cast<ssize_t>(sizeof childErrno)) {
        child->WaitForExit(1000);
        error = FillText(Translate("ChildProcess", "无法启动 %1: %2"), {path, std::strerror(childErrno)});
        return nullptr;
    }
    ::fcntl(errPipe[0], F_SETFL, ::fcntl(errPipe[0], F_GETFL) | O_NONBLOCK);
    return child;
}

CChildProcess::~CChildProcess()
{
    Stop();
    CloseStderr();
}

void CChildProcess::CloseStderr()
{
    if (m_stderr >= 0) {
        ::close(m_stderr);
        // The mark keeps a later call, such as the destructor's, from closing a number that may by
        // then belong to another file.
        m_stderr = -1;
    }
}

bool CChildProcess::HasExited()
{
    // Once reaped, the pid may be given to another process, so it is not waited for again.
    if (m_exited) {
        return true;
    }
    int status = 0;
    pid_t done = 0;
    do {
        done = ::waitpid(m_pid, &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    // ECHILD means there is no such child left to wait for, for instance because it was reaped
    // elsewhere. Its real status is unknown and is recorded as 0.
    if (done == m_pid || (done < 0 && errno == ECHILD)) {
        m_exited = true;
        m_status = done == m_pid ? status : 0;
    }
    return m_exited;
}

bool CChildProcess::WaitForExit(int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The child is checked before the clock, so `ms` of 0 still makes one check. Polling every 5
    // ms puts the time limit on a wait that waitpid itself cannot limit.
    while (!HasExited()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string CChildProcess::ExitText() const
{
    // Meaningful only after the child has ended, as the status is 0 until then. A status of 9
    // reads as signal 9, one of 256 as exit code 1.
    if (WIFSIGNALED(m_status)) {
        return FillText(Translate("ChildProcess", "被信号 %1 结束"), {std::to_string(WTERMSIG(m_status))});
    }
    return FillText(Translate("ChildProcess", "退出码 %1"), {std::to_string(WEXITSTATUS(m_status))});
}

void CChildProcess::Stop(int graceMs)
{
    // Besides saving time, this keeps the signals below from reaching a pid that is no longer
    // ours.
    if (HasExited()) {
        return;
    }
    ::kill(m_pid, SIGTERM);
    if (!WaitForExit(graceMs)) {
        ::kill(m_pid, SIGKILL);
        // SIGKILL cannot be caught, but the child still has to be reaped; the wait is limited to
        // five seconds.
        WaitForExit(5000);
    }
}
