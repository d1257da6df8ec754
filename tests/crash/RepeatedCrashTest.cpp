// Crash after crash on one X display, the reporter's window comes up every time: with the bus
// of the desktop world the test runs in, and with a bus that libdbus starts by itself on that
// display at the first crash (dbus-x11's autolaunch, where dbus-launch is installed).
#include "crash/ChildProcess.h"
#include "crash/CrashTestSupport.h"
#include "crash/XvfbDisplay.h"
#include "desktop/DesktopSession.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifdef QUARROW_INTERFACE_PATH // test builds of the program only
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each crash is a new process on the same display and bus: what a repeat can break there is the
// same with or without the sanitizers, which add nothing to a third crash they did not to the
// first two, and cost seconds each.
#ifdef __SANITIZE_ADDRESS__
constexpr int kCrashes = 3;
#else
constexpr int kCrashes = 10;
#endif

bool OnPath(const std::string& program)
{
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

void ExpectAReportForEachCrash(bool autolaunchedBus)
{
    CScratchFolder folder;
    const CVirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start: scripts/install-deps.sh";
    const fs::path reports = fs::path(folder.Path()) / "state" / "quarrow-server-interface";
    std::vector<std::string> set = {
        "QT_QPA_PLATFORM=xcb", "DISPLAY=" + display.Name(), "HOME=" + folder.Path(),
        "XDG_STATE_HOME=" + folder.Path() + "/state", "XDG_RUNTIME_DIR=" + folder.Path(),
        "QUARROW_INTERFACE_KEY=" + folder.Path() + "/interface.key", "QUARROW_CRASH_TEST=segv",
        // The answer comes only once the reporter's question is on the screen.
        "QUARROW_CRASH_TEST_ANSWERS=yes,no",
        "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:detect_"
        "leaks=0"};
    std::vector<std::string> unset = {"DEBUGINFOD_URLS", "WAYLAND_DISPLAY"};
    if (autolaunchedBus) {
        unset.push_back(kSessionBusVariable);
    } else {
        set.push_back(std::string(kSessionBusVariable) + "=" + SessionBusForProgram());
    }
    for (int crash = 1; crash <= kCrashes; ++crash) {
        std::vector<std::string> environment = set;
        environment.push_back("QUARROW_INTERFACE_SETTINGS=" + folder.Path() + "/interface" +
                              std::to_string(crash) + ".xml");
        CChildProcess program;
        ASSERT_TRUE(program.Start(QUARROW_INTERFACE_PATH, {}, environment, unset));
        const ChildResult result = program.Finish(90s);
        ASSERT_FALSE(result.timedOut) << "crash " << crash << "\n" << result.errorOutput;
        ASSERT_EQ(EndingSignal(result), SIGSEGV) << "crash " << crash << "\n" << result.errorOutput;
        const auto written = std::distance(fs::directory_iterator(reports), fs::directory_iterator());
        // Crashes within one second get folders of their own too (a number after the time).
        ASSERT_EQ(written, crash) << "no report for crash " << crash << "\n" << result.errorOutput;
    }
}

TEST(RepeatedCrash, TheReporterComesUpForEveryCrashOfADisplay)
{
    ExpectAReportForEachCrash(false);
}

TEST(RepeatedCrash, TheReporterComesUpForEveryCrashWithABusAutolaunchedOnTheDisplay)
{
    if (!OnPath("dbus-launch")) {
        GTEST_SKIP() << "dbus-launch (dbus-x11) is not installed: libdbus cannot autolaunch a bus";
    }
    ExpectAReportForEachCrash(true);
}

} // namespace
#endif
