#include "crash/CrashHandler.h"

#include "crash/CrashInfo.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <typeinfo>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kMaxArguments = 16;
constexpr std::size_t kArgumentSpace = 8192;

// A reporter's argv, its strings in the shared space.
struct PreparedCommand
{
    char* argv[kMaxArguments + 3] = {}; // path, arguments, descriptor, null
    std::size_t descriptorSlot = 0;
};

// Everything the handler needs, laid out at install time.
struct PreparedReporter
{
    char space[kArgumentSpace] = {};
    PreparedCommand window;
    PreparedCommand text; // argv[0] null when there is none
    char descriptor[16] = {};
    long long startBound = 0;
    long long silenceBound = 0;
    long long totalBound = 0;
};

// Said when the window reporter did not finish, and when the text reporter did not either. Fixed
// texts: nothing may be translated or formatted here.
constexpr char kWindowReporterFailed[] =
    "\nQuarrow Server Interface 发生了严重错误，但错误报告程序未能正常运行；错误报告写到标准错误输出。\n";
constexpr char kNoReport[] = "\nQuarrow Server Interface: 错误报告无法生成。\n";

PreparedReporter g_reporter;
CrashInfo g_info;
std::atomic<int> g_crashingThread{0};
alignas(16) char g_alternateStack[64 * 1024];

int CurrentThread()
{
    return static_cast<int>(syscall(SYS_gettid));
}

long long MillisecondsNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void CopyBounded(char* target, std::size_t size, const char* source)
{
    std::size_t i = 0;
    for (; source != nullptr && source[i] != '\0' && i + 1 < size; ++i) {
        target[i] = source[i];
    }
    target[i] = '\0';
}

void FormatDecimal(char* target, std::size_t size, int value)
{
    char digits[12];
    std::size_t count = 0;
    unsigned number = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0 && count < sizeof digits);
    std::size_t i = 0;
    for (; i < count && i + 1 < size; ++i) {
        target[i] = digits[count - 1 - i];
    }
    target[i] = '\0';
}

// Through send() on the reporter's socket, write() elsewhere (standard error).
bool WriteAll(int fd, const void* data, std::size_t size, bool socket = true)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // A reporter that is already gone must not end this process with SIGPIPE.
        const ssize_t written = socket ? send(fd, bytes, size, MSG_NOSIGNAL) : write(fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Execs the reporter, or ends the child. Not declared noreturn and not instrumented by
// AddressSanitizer: before a call that does not return, its bookkeeping reads /proc through the
// allocator, whose lock the crashed thread may hold, and in this child nobody would release it.
__attribute__((no_sanitize("address"))) void StartReporterInChild(PreparedCommand& command, int descriptor)
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The reporter inherits nothing of the crashed program but the standard streams and its
    // socket: a connection of the program must not stay open while the administrator answers.
    constexpr int kReporterDescriptor = 3;
    if (descriptor != kReporterDescriptor) {
        dup2(descriptor, kReporterDescriptor);
        descriptor = kReporterDescriptor;
    }
    fcntl(descriptor, F_SETFD, 0);
    syscall(SYS_close_range, kReporterDescriptor + 1, ~0u, 0);
    FormatDecimal(g_reporter.descriptor, sizeof g_reporter.descriptor, descriptor);
    command.argv[command.descriptorSlot] = g_reporter.descriptor;
    execve(command.argv[0], command.argv, environ);
    _exit(127);
}

// Waits until the reporter says it is done (true), closes its end without saying so, or a bound
// passes.
bool WaitForReporter(int fd)
{
    const long long start = MillisecondsNow();
    long long lastSign = start;
    bool started = false;
    for (;;) {
        const long long now = MillisecondsNow();
        const long long silence =
            (started ? g_reporter.silenceBound : g_reporter.startBound) - (now - lastSign);
        const long long total = g_reporter.totalBound - (now - start);
        const long long left = silence < total ? silence : total;
        pollfd wait{fd, POLLIN, 0};
        // Even past a bound, a sign of life already waiting is read first: the reporter may have
        // kept this process stopped while it read its memory.
        const int ready = poll(&wait, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0 || ready < 0) {
            return false;
        }
        char signs[64];
        const ssize_t got = read(fd, signs, sizeof signs);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        if (std::memchr(signs, kReporterDone, static_cast<std::size_t>(got)) != nullptr) {
            return true;
        }
        started = true;
        lastSign = MillisecondsNow();
        if (total <= 0) {
            return false;
        }
    }
}

// A reporter that did not finish must neither trace this process nor outlive it while the text
// reporter works; one stuck in the kernel is not waited for long.
void EndReporter(pid_t child)
{
    kill(child, SIGKILL);
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (waitpid(child, nullptr, WNOHANG) != 0) {
            return;
        }
        const timespec pause{0, 10'000'000};
        nanosleep(&pause, nullptr);
    }
}

// True when the reporter said it dealt with the crash.
bool RunReporter(PreparedCommand& command)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return false;
    }
    const pid_t child = _Fork();
    if (child == 0) {
        close(ends[0]);
        StartReporterInChild(command, ends[1]); // does not come back
    }
    close(ends[1]);
    bool done = false;
    if (child > 0) {
        // With Yama's ptrace_scope 1 a child may not trace its parent unless allowed; without
        // Yama this fails harmlessly.
        prctl(PR_SET_PTRACER, static_cast<unsigned long>(child), 0, 0, 0);
        done = WriteAll(ends[0], &g_info, sizeof g_info) && WaitForReporter(ends[0]);
        if (!done) {
            EndReporter(child);
        }
    }
    close(ends[0]);
    return done;
}

void Say(const char* text, std::size_t size)
{
    WriteAll(STDERR_FILENO, text, size, false);
}

void ReportCrash()
{
    if (RunReporter(g_reporter.window)) {
        return;
    }
    Say(kWindowReporterFailed, sizeof kWindowReporterFailed - 1);
    if (g_reporter.text.argv[0] == nullptr || !RunReporter(g_reporter.text)) {
        Say(kNoReport, sizeof kNoReport - 1);
    }
}

// Claims the crash for the calling thread. A second crash on the same thread (inside the
// handling) ends the process at once; one on another thread waits for the first to end it.
bool ClaimCrash()
{
    int expected = 0;
    const int self = CurrentThread();
    if (g_crashingThread.compare_exchange_strong(expected, self)) {
        return true;
    }
    if (expected == self) {
        return false;
    }
    for (;;) {
        pause();
    }
}

void RestoreDefault(int signal)
{
    struct sigaction plain
    {
    };
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
}

// The signal stays blocked until the handler returns; then it ends the process as if no
// handler had been there, so the system's own core handling sees it.
void ReRaise(int signal)
{
    RestoreDefault(signal);
    syscall(SYS_tgkill, getpid(), CurrentThread(), signal);
}

void HandleFatalSignal(int signal, siginfo_t* details, void*)
{
    const int savedErrno = errno;
    if (ClaimCrash()) {
        g_info.signal = signal;
        g_info.code = details != nullptr ? details->si_code : 0;
        g_info.pid = getpid();
        g_info.tid = CurrentThread();
        if (details != nullptr &&
            (details->si_code == SI_USER || details->si_code == SI_TKILL || details->si_code == SI_QUEUE)) {
            g_info.senderPid = details->si_pid;
        } else if (details != nullptr) {
            g_info.faultAddress = reinterpret_cast<std::uintptr_t>(details->si_addr);
        }
        ReportCrash();
    }
    ReRaise(signal);
    errno = savedErrno;
}

void HandleTerminate()
{
    if (ClaimCrash()) {
        g_info.signal = SIGABRT;
        g_info.fromTerminate = 1;
        g_info.pid = getpid();
        g_info.tid = CurrentThread();
        if (const std::type_info* type = abi::__cxa_current_exception_type()) {
            CopyBounded(g_info.exceptionType, sizeof g_info.exceptionType, type->name());
            try {
                throw;
            } catch (const std::exception& error) {
                CopyBounded(g_info.exceptionWhat, sizeof g_info.exceptionWhat, error.what());
            } catch (...) {
            }
        }
        ReportCrash();
    }
    RestoreDefault(SIGABRT);
    std::abort();
}

bool PrepareReporter(const CrashHandlerSetup& setup)
{
    if (setup.reporterArguments.size() > kMaxArguments ||
        setup.textReporterArguments.size() > kMaxArguments) {
        return false;
    }
    std::size_t used = 0;
    auto place = [&](const std::string& text) -> char* {
        if (used + text.size() + 1 > sizeof g_reporter.space) {
            return nullptr;
        }
        char* placed = g_reporter.space + used;
        std::memcpy(placed, text.c_str(), text.size() + 1);
        used += text.size() + 1;
        return placed;
    };
    auto prepare = [&](PreparedCommand& command, const std::vector<std::string>& arguments) {
        std::size_t slot = 0;
        command.argv[slot++] = place(setup.reporterPath);
        for (const std::string& argument : arguments) {
            command.argv[slot++] = place(argument);
        }
        command.descriptorSlot = slot;
        command.argv[slot + 1] = nullptr;
        return std::find(command.argv, command.argv + slot, nullptr) == command.argv + slot;
    };
    if (!prepare(g_reporter.window, setup.reporterArguments)) {
        return false;
    }
    if (!setup.textReporterArguments.empty() && !prepare(g_reporter.text, setup.textReporterArguments)) {
        return false;
    }
    g_reporter.startBound = setup.startBound.count();
    g_reporter.silenceBound = setup.silenceBound.count();
    g_reporter.totalBound = setup.totalBound.count();
    g_info.silenceBoundMs = static_cast<std::int32_t>(setup.silenceBound.count());
    g_info.stallBoundMs = static_cast<std::int32_t>(setup.stallBound.count());
    return true;
}

} // namespace

bool InstallCrashHandler(const CrashHandlerSetup& setup)
{
    if (!PrepareReporter(setup)) {
        return false;
    }
    stack_t alternate{};
    alternate.ss_sp = g_alternateStack;
    alternate.ss_size = sizeof g_alternateStack;
    sigaltstack(&alternate, nullptr);

    struct sigaction action
    {
    };
    action.sa_sigaction = HandleFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) {
        sigaddset(&action.sa_mask, signal);
    }
    for (int signal : kFatalSignals) {
        sigaction(signal, &action, nullptr);
    }
    std::set_terminate(HandleTerminate);
    return true;
}
