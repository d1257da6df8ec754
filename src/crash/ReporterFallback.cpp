/*
 * Holds the report's address and size in atomics so that a fatal signal in the reporter can still
 * send the text out with plain write calls, building no strings on the way.
 * InstallReporterFallback sets them and hooks the signals; the handler prints, notifies the
 * crashed process and dies of the same signal.
 */
#include "crash/ReporterFallback.h"

#include "crash/CrashHandler.h"
#include "crash/ReporterHeartbeat.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

std::atomic<const char*> g_report{nullptr};
std::atomic<std::size_t> g_reportSize{0};
std::atomic<int> g_handlerSocket{-1};

void WriteAll(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(STDERR_FILENO, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // Standard error is the last way out, so a failed write is dropped.
        if (written <= 0) {
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void HandleReporterCrash(int signal)
{
    static constexpr char kHead[] = "\nQuarrow Server Interface: 错误报告程序自身出错，报告如下:\n\n";
    WriteAll(kHead, sizeof kHead - 1);
    if (const char* report = g_report.load()) {
        WriteAll(report, g_reportSize.load());
    }
    // Said: the crashed process need not ask the text reporter for it again.
    if (const int socket = g_handlerSocket.load(); socket >= 0) {
        SendToCrashedProcess(socket, kReporterDone);
    }
    // The default action comes back first, so the raised signal ends the process instead of
    // entering this handler again.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

} // namespace

void InstallReporterFallback(const std::string& report, int handlerSocket)
{
    g_handlerSocket = handlerSocket;
    g_reportSize = report.size();
    g_report = report.c_str();
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        std::signal(signal, HandleReporterCrash);
    }
}

void WriteReportToStandardError(const std::string& report)
{
    WriteAll(report.data(), report.size());
}
