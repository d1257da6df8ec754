#include "crash/TextCrashReporter.h"

#include "crash/CrashReporter.h"
#include "crash/ReporterFallback.h"

#include <cstdio>
#include <cstdlib>

int RunTextCrashReporter(int argc, char** argv, const std::string& programVersion)
{
    // Symbols come from what is installed; a network lookup could keep the crashed process waiting.
    unsetenv("DEBUGINFOD_URLS");
    CCrashReporter reporter;
    std::string error;
    if (!reporter.Start(argc, argv, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 2;
    }
    reporter.Collect(programVersion);
    WriteReportToStandardError(reporter.ReportText());
    reporter.Release();
    return 0;
}
