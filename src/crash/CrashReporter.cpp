#include "crash/CrashReporter.h"

#include "crash/CallStacks.h"
#include "crash/CoreDumpWriter.h"
#include "crash/CrashHandler.h"
#include "crash/CrashReport.h"
#include "crash/ProcessStop.h"
#include "crash/ReportFolder.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstring>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The reporter never keeps the crashed process stopped for long; if reading it hangs, the
// kernel ends the reporter and lets the process go.
constexpr unsigned kStoppedSeconds = 120;

class CWatchdog
{
public:
    CWatchdog() { alarm(kStoppedSeconds); }
    ~CWatchdog() { alarm(0); }
    CWatchdog(const CWatchdog&) = delete;
    CWatchdog& operator=(const CWatchdog&) = delete;
};

std::string LocalTime(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace

bool IsCrashReporterCommand(int argc, const char* const* argv)
{
    return argc == 3 && (std::strcmp(argv[1], kCrashReporterArgument) == 0 ||
                         std::strcmp(argv[1], kTextCrashReporterArgument) == 0);
}

bool IsTextCrashReporterCommand(int argc, const char* const* argv)
{
    return argc == 3 && std::strcmp(argv[1], kTextCrashReporterArgument) == 0;
}

CCrashReporter::~CCrashReporter()
{
    Release();
}

bool CCrashReporter::Start(int argc, const char* const* argv, std::string& error)
{
    if (!IsCrashReporterCommand(argc, argv)) {
        error = "用法错误";
        return false;
    }
    int fd = -1;
    const char* text = argv[2];
    const auto parsed = std::from_chars(text, text + std::strlen(text), fd);
    int type = 0;
    socklen_t length = sizeof type;
    if (parsed.ec != std::errc() || *parsed.ptr != '\0' || fd < 0 ||
        getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0) {
        error = "此模式只由程序在崩溃时启动";
        return false;
    }
    m_fd = fd;
    // Until it lets the crashed process go, the reporter has no use beyond it: should it hang,
    // it ends with the process once the handler's bound has passed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const std::optional<CrashInfo> info = ReadCrashInfo(m_fd, std::chrono::seconds(5));
    // Only the process that started us may be reported on: never a process named from outside.
    if (!info || info->pid != getppid()) {
        error = "此模式只由程序在崩溃时启动";
        Close();
        return false;
    }
    m_info = *info;
    m_time = std::time(nullptr);
    // Several signs within the handler's silence bound, at most one a second.
    const auto period = std::chrono::milliseconds(std::clamp(m_info.silenceBoundMs / 4, 10, 1000));
    m_heartbeat =
        std::make_unique<CReporterHeartbeat>(m_fd, period, std::chrono::milliseconds(m_info.stallBoundMs));
    SignAlive();
    return true;
}

void CCrashReporter::Collect(const std::string& programVersion)
{
    CrashReportContent content;
    content.programVersion = programVersion;
    content.time = LocalTime(m_time);
    content.info = m_info;
    content.system = ReadSystemFacts();
    {
        const CWatchdog watchdog;
        const CProcessStop stopped(m_info.pid);
        content.process = ReadProcessFactsForReport(m_info.pid);
        if (stopped.Stopped()) {
            content.stacks = ReadCallStacks(m_info.pid, m_info.tid, content.stackError);
        } else {
            content.stackError = stopped.Error();
        }
        SignAlive();
    }
    m_report = FormatCrashReport(content);
}

void CCrashReporter::SignAlive()
{
    if (m_fd >= 0) {
        m_heartbeat->NoteProgress();
        SendToCrashedProcess(m_fd, kReporterAlive);
    }
}

CrashFiles CCrashReporter::WriteFiles(const std::string& program)
{
    CrashFiles files;
    files.folder = CreateReportFolder(program, m_time, files.error);
    if (files.folder.empty()) {
        return files;
    }
    const std::string corePath = files.folder + "/core";
    {
        const CWatchdog watchdog;
        const CProcessStop stopped(m_info.pid);
        if (!stopped.Stopped()) {
            files.coreError = stopped.Error();
        } else if (const int fd = CreatePrivateFile(corePath, files.coreError); fd >= 0) {
            const bool written = WriteCoreDump(stopped, m_info, fd, files.coreError);
            close(fd);
            if (written) {
                files.corePath = corePath;
            } else {
                unlink(corePath.c_str());
            }
        }
        SignAlive();
    }
    const std::string reportPath = files.folder + "/report.txt";
    if (WritePrivateFile(reportPath, m_report, files.error)) {
        files.reportPath = reportPath;
    }
    return files;
}

void CCrashReporter::Release()
{
    prctl(PR_SET_PDEATHSIG, 0); // what follows (the mail) outlives the crashed process
    if (m_fd >= 0) {
        m_heartbeat.reset(); // its thread must not send once the socket is closed
        SendToCrashedProcess(m_fd, kReporterDone);
        Close();
    }
}

void CCrashReporter::Close()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}
