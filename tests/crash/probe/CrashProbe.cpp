// A small program for the handler's tests: it installs the crash handler with short bounds and
// itself as the reporter, then crashes, or waits to be sent a signal. As its own reporter it
// does what QUARROW_PROBE_REPORTER asks: "record" the text report into QUARROW_PROBE_OUT, "slow"
// (record after standing still past the silence bound, within the stall bound), "hang", "crash"
// or "killed". As its own text reporter it is the program's text reporter.
#include "crash/CrashHandler.h"
#include "crash/CrashReporter.h"
#include "crash/CrashTrigger.h"
#include "crash/TextCrashReporter.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

int RunReporter(int argc, char** argv)
{
    if (IsTextCrashReporterCommand(argc, argv)) {
        return RunTextCrashReporter(argc, argv, "probe");
    }
    CCrashReporter reporter;
    std::string error;
    if (!reporter.Start(argc, argv, error)) {
        std::fprintf(stderr, "probe reporter: %s\n", error.c_str());
        return 2;
    }
    const std::string mode = Environment("QUARROW_PROBE_REPORTER");
    if (mode == "hang") {
        for (;;) {
            pause();
        }
    }
    if (mode == "crash") {
        std::raise(SIGSEGV);
    }
    if (mode == "killed") {
        std::raise(SIGKILL);
    }
    if (mode == "slow") {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    reporter.Collect("probe");
    // Whole or not at all: the test reads it as soon as it appears.
    const std::string out = Environment("QUARROW_PROBE_OUT");
    std::ofstream(out + ".part") << reporter.ReportText();
    std::rename((out + ".part").c_str(), out.c_str());
    return 0;
}

// Busy with the allocator, so that a signal often lands while it holds its locks.
[[noreturn]] void AllocateForever()
{
    for (std::size_t size = 1;; size = size * 7 % 200000 + 1) {
        void* block = std::malloc(size);
        std::memset(block, 1, size < 64 ? size : 64);
        std::free(block);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (IsCrashReporterCommand(argc, argv)) {
        return RunReporter(argc, argv);
    }
    CrashHandlerSetup setup;
    const std::string path = Environment("QUARROW_PROBE_REPORTER_PATH");
    if (!path.empty()) {
        setup.reporterPath = path;
    }
    setup.reporterArguments = {kCrashReporterArgument};
    setup.textReporterArguments = {kTextCrashReporterArgument};
    setup.startBound = std::chrono::milliseconds(3000);
    setup.silenceBound = std::chrono::milliseconds(300);
    setup.totalBound = std::chrono::milliseconds(8000);
    setup.stallBound = std::chrono::milliseconds(2500);
    if (!InstallCrashHandler(setup) || argc != 2) {
        return 2;
    }
    const std::string mode = argv[1];
    std::printf("ready\n");
    std::fflush(stdout);
    if (mode == "wait") {
        for (;;) {
            pause();
        }
    }
    if (mode == "allocate") {
        AllocateForever();
    }
    const auto trigger = ParseCrashTrigger(mode);
    if (!trigger) {
        return 2;
    }
    FireCrashTrigger(*trigger);
}
