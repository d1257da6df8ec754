#pragma once
// The reporter's work outside any window: it reads what the crashed process (its parent) sends,
// collects the text report while the process is stopped, and on request writes the report and
// a core file. Closing the descriptor lets the crashed process end.

#include "crash/CrashInfo.h"
#include "crash/ReporterHeartbeat.h"

#include <ctime>
#include <memory>
#include <optional>
#include <string>

// argv of the reporter modes: PROGRAM --crash-reporter FD (the window reporter) or
// PROGRAM --crash-report-text FD (the text report to standard error, when the window reporter
// could not finish).
inline constexpr const char* kCrashReporterArgument = "--crash-reporter";
inline constexpr const char* kTextCrashReporterArgument = "--crash-report-text";
bool IsCrashReporterCommand(int argc, const char* const* argv);
bool IsTextCrashReporterCommand(int argc, const char* const* argv);

struct CrashFiles
{
    std::string folder;
    std::string reportPath;
    std::string corePath; // empty when the dump could not be written
    std::string coreError;
    std::string error; // the folder or the report could not be written
};

class CCrashReporter
{
public:
    CCrashReporter() = default;
    ~CCrashReporter();
    CCrashReporter(const CCrashReporter&) = delete;
    CCrashReporter& operator=(const CCrashReporter&) = delete;

    // Reads the crash record; false with `error` when this is not a reporter started by a crash.
    bool Start(int argc, const char* const* argv, std::string& error);

    // Stops the crashed process, reads the call stacks and the facts, lets it go again.
    void Collect(const std::string& programVersion);

    const CrashInfo& Info() const { return m_info; }
    const std::string& ReportText() const { return m_report; }

    // Tells the waiting process that the reporter's work moved on. Between two calls a thread
    // keeps signing, up to the handler's stall bound.
    void SignAlive();

    // Writes the report and the core file into a new folder for `program`.
    CrashFiles WriteFiles(const std::string& program);

    // The crash is dealt with: the crashed process may end now.
    void Release();

    // The socket to the crashed process (-1 once released), for the reporter's own crash handler.
    int HandlerSocket() const { return m_fd; }

private:
    void Close();

    int m_fd = -1;
    std::unique_ptr<CReporterHeartbeat> m_heartbeat;
    CrashInfo m_info;
    std::time_t m_time = 0;
    std::string m_report;
};
