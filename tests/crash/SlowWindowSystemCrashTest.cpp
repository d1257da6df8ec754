// The reporter's window system waits on a D-Bus peer that never answers: Qt's accessibility bridge
// asks the accessibility service two questions in a row as the question's window first shows,
// each waiting for D-Bus's 25 s timeout. The crashed process must keep waiting for the reporter,
// whose window then comes up and writes the report. The bus is one the test starts and ends.
#include "crash/ChildProcess.h"
#include "crash/CrashTestSupport.h"
#include "crash/XvfbDisplay.h"

#include <csignal>
#include <gtest/gtest.h>

#if defined(QUARROW_INTERFACE_PATH) && defined(QUARROW_SILENT_BUS_PEER_PATH)
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A session bus that activates nothing: only the peers the test starts are on it.
std::string WriteBusConfiguration(const std::string& folder)
{
    const std::string path = folder + "/bus.conf";
    std::ofstream(path) << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" << folder
                        << R"(/bus</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    return path;
}

TEST(SlowWindowSystemCrash, TheReporterComesUpWhileItsAccessibilityPeerNeverAnswers)
{
    CScratchFolder folder;
    const CVirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start: scripts/install-deps.sh";
    CChildProcess bus;
    ASSERT_TRUE(bus.Start("/usr/bin/env",
                          {"dbus-daemon", "--nofork", "--print-address=1",
                           "--config-file=" + WriteBusConfiguration(folder.Path())},
                          {}));
    ASSERT_TRUE(bus.WaitForLine(10s)) << "dbus-daemon did not start";
    const std::string address = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + folder.Path() + "/bus";

    CChildProcess program;
    ASSERT_TRUE(program.Start(
        QUARROW_INTERFACE_PATH, {},
        {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display.Name(), address, "HOME=" + folder.Path(),
         "XDG_STATE_HOME=" + folder.Path() + "/state", "XDG_RUNTIME_DIR=" + folder.Path(),
         "QUARROW_INTERFACE_SETTINGS=" + folder.Path() + "/interface.xml",
         "QUARROW_INTERFACE_KEY=" + folder.Path() + "/interface.key", "QUARROW_CRASH_TEST_ANSWERS=yes,no",
         "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:"
         "detect_leaks=0"},
        // Always on, the bridge would not ask whether a screen reader runs.
        {"DEBUGINFOD_URLS", "WAYLAND_DISPLAY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QUARROW_CRASH_TEST"}));
    // The program comes up before the peer: its own window must not wait on it.
    WaitUntilIdleWithItsWindowSystem(program.Pid(), "libqxcb", 30s);

    CChildProcess peer;
    ASSERT_TRUE(peer.Start(QUARROW_SILENT_BUS_PEER_PATH, {"org.a11y.Bus", "/org/a11y/bus"}, {address}));
    ASSERT_TRUE(peer.WaitForLine(10s)) << "the silent peer did not take its name";
    kill(program.Pid(), SIGSEGV);
    const ChildResult result = program.Finish(240s);

    ASSERT_FALSE(result.timedOut) << result.errorOutput;
    EXPECT_EQ(EndingSignal(result), SIGSEGV) << result.errorOutput;
    // The reporter's start was held past the handler's silence bound (20 s).
    EXPECT_GT(result.took, 25s);
    const fs::path reports = fs::path(folder.Path()) / "state" / "quarrow-server-interface";
    ASSERT_TRUE(fs::exists(reports)) << "no report\n" << result.errorOutput;
    EXPECT_EQ(std::distance(fs::directory_iterator(reports), fs::directory_iterator()), 1)
        << result.errorOutput;
    EXPECT_EQ(result.errorOutput.find("错误报告程序未能正常运行"), std::string::npos) << result.errorOutput;
}

} // namespace
#endif
