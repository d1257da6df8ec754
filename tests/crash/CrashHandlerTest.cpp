// The handler in a small probe program: what it hands the reporter, its bounds, what it does
// when the reporter does not finish, and its safety when the signal lands inside the allocator.
#include "crash/ChildProcess.h"
#include "crash/CrashTestSupport.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Sanitizer builds: let the handler under test, not the sanitizer's, take the signals.
const std::string kSanitizerOptions = "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_"
                                      "sigill=0:handle_abort=0:detect_leaks=0";

// What the handler says when the reporter did not finish, and when no report could be had.
const std::string kReporterFailed = "错误报告程序未能正常运行";
const std::string kNoReport = "错误报告无法生成";

struct ProbeRun
{
    ChildResult result;
    std::string report;
};

class CrashHandlerTest : public ::testing::Test
{
protected:
    std::string ReportPath() const { return m_folder.Path() + "/report.txt"; }

    // Returns after the probe's first output line, which it prints only once its handler is
    // installed, so a signal sent after this call meets the handler under test.
    void Start(CChildProcess& probe, const std::string& mode, const std::string& reporterMode,
               std::vector<std::string> extra = {})
    {
        // `extra` is this call's own copy, so a test's table of cases stays unchanged.
        extra.insert(extra.end(), {"QUARROW_PROBE_REPORTER=" + reporterMode,
                                   "QUARROW_PROBE_OUT=" + ReportPath(), kSanitizerOptions});
        ASSERT_TRUE(probe.Start(QUARROW_CRASH_PROBE_PATH, {mode}, extra));
        ASSERT_TRUE(probe.WaitForLine(10s)) << "the probe did not start";
    }

    ProbeRun Run(const std::string& mode, const std::string& reporterMode = "record",
                 std::vector<std::string> extra = {})
    {
        CChildProcess probe;
        Start(probe, mode, reporterMode, std::move(extra));
        ProbeRun run;
        run.result = probe.Finish(30s);
        // The reporter lets the process go before it writes what it recorded.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while ((reporterMode == "record" || reporterMode == "slow") &&
               !std::filesystem::exists(ReportPath()) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        run.report = ReadWholeFile(ReportPath());
        return run;
    }

    // The framework builds a new fixture for each test, not for each case in a loop. Cases within
    // one test therefore share the same report path.
    CScratchFolder m_folder;
};

TEST_F(CrashHandlerTest, EachCrashReachesTheReporterAndEndsWithItsSignal)
{
    struct Case
    {
        const char* mode;
        int signal;
        const char* described;
        const char* function;
    };
    const Case cases[] = {
        {"segv", SIGSEGV, "信号 SIGSEGV (访问了无效地址 0x0)", "CrashBySegmentationFault"},
        {"bus", SIGBUS, "信号 SIGBUS (总线错误", "CrashByBusError"},
        {"fpe", SIGFPE, "信号 SIGFPE (整数除以零", "CrashByFloatingPointError"},
        {"ill", SIGILL, "信号 SIGILL (非法指令", "CrashByIllegalInstruction"},
        {"abort", SIGABRT, "信号 SIGABRT (由进程自身发出", "CrashByAbort"},
        {"exception", SIGABRT, "未处理的异常 std::runtime_error: 为测试而抛出的异常",
         "CrashByUnhandledException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::filesystem::remove(ReportPath());
        const ProbeRun run = Run(c.mode);
        EXPECT_FALSE(run.result.timedOut);
        EXPECT_EQ(EndingSignal(run.result), c.signal) << run.result.errorOutput;
        EXPECT_NE(run.report.find("错误: " + std::string(c.described)), std::string::npos) << run.report;
        EXPECT_EQ(run.result.errorOutput.find(kReporterFailed), std::string::npos) << run.result.errorOutput;
        if (TracingAllowed()) {
            // The crashed thread's stack comes first.
            const auto crashedThread = run.report.find("(出错线程)");
            ASSERT_NE(crashedThread, std::string::npos) << run.report;
            const auto nextThread = run.report.find("\n线程 ", crashedThread);
            EXPECT_NE(run.report.substr(crashedThread, nextThread - crashedThread).find(c.function),
                      std::string::npos)
                << run.report;
        }
    }
}

TEST_F(CrashHandlerTest, ASignalFromOutsideNamesItsSender)
{
    CChildProcess probe;
    Start(probe, "wait", "record");
    // This process sends the signal, so its own pid is the sender expected in the report.
    kill(probe.Pid(), SIGSEGV);
    const ChildResult result = probe.Finish(30s);
    EXPECT_EQ(EndingSignal(result), SIGSEGV);
    EXPECT_NE(ReadWholeFile(ReportPath()).find("信号 SIGSEGV (由进程 " + std::to_string(getpid()) + " 发送)"),
              std::string::npos);
}

// Dead before its own crash handler was set, killed, or hung: the text reporter writes the report
// to standard error after the handler's word. A reporter that cannot even start leaves the word
// that there is no report.
TEST_F(CrashHandlerTest, AReporterThatDoesNotFinishLeavesTheReportAndAMessage)
{
    struct Case
    {
        const char* reporterMode;
        std::vector<std::string> extra;
        bool reported;
    };
    const Case cases[] = {
        {"crash", {}, true},
        {"killed", {}, true},
        {"hang", {}, true},
        // No reporter to run: its mode is never read.
        {"absent", {"QUARROW_PROBE_REPORTER_PATH=/nonexistent/reporter"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reporterMode);
        const ProbeRun run = Run("segv", c.reporterMode, c.extra);
        const std::string& said = run.result.errorOutput;
        EXPECT_FALSE(run.result.timedOut);
        EXPECT_EQ(EndingSignal(run.result), SIGSEGV);
        // The probe's stall bound is 2.5 s, its silence bound 0.3 s, its start bound 3 s.
        EXPECT_LT(run.result.took, 8s);
        EXPECT_NE(said.find(kReporterFailed), std::string::npos) << said;
        EXPECT_EQ(said.find("错误: 信号 SIGSEGV (访问了无效地址 0x0)") != std::string::npos, c.reported)
            << said;
        EXPECT_EQ(said.find(kNoReport) != std::string::npos, !c.reported) << said;
    }
}

// A window system's start may block the reporter's main thread on D-Bus for longer than the
// silence bound; the heartbeat thread keeps the crashed process waiting.
TEST_F(CrashHandlerTest, AReporterThatStandsStillWithinTheStallBoundIsWaitedFor)
{
    const ProbeRun run = Run("segv", "slow");
    EXPECT_EQ(EndingSignal(run.result), SIGSEGV);
    EXPECT_NE(run.report.find("错误: 信号 SIGSEGV"), std::string::npos) << run.result.errorOutput;
    EXPECT_EQ(run.result.errorOutput.find(kReporterFailed), std::string::npos) << run.result.errorOutput;
}

TEST_F(CrashHandlerTest, AHungReporterDoesNotOutliveTheCrashedProcess)
{
    // Orphans come to this test process, so it sees whether the reporter is left behind.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const ProbeRun run = Run("segv", "hang");
    EXPECT_EQ(EndingSignal(run.result), SIGSEGV);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    pid_t left = 0;
    // waitpid gives 0 while children exist but none has ended, a pid for each one it reaps, and -1
    // when no child is left. The loop therefore goes on after reaping, and only -1 proves that the
    // reporter is gone.
    while ((left = waitpid(-1, nullptr, WNOHANG)) >= 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(left, -1) << "a reporter is still running";
    // The setting belongs to the whole process, so it is put back before other tests run.
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A handler that allocated or took a lock would deadlock when the signal lands inside the
// allocator; the probe allocates all the time.
TEST_F(CrashHandlerTest, HandlesASignalThatLandsInsideTheAllocator)
{
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        CChildProcess probe;
        Start(probe, "allocate", "record");
        // The delay grows from 5 ms in round 0 to 54 ms in round 7, so the signal meets the
        // allocation loop at different points.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 7));
        kill(probe.Pid(), SIGSEGV);
        const ChildResult result = probe.Finish(20s);
        // Stops the test at the first hang; otherwise each further round could use up its 20 s
        // bound as well.
        ASSERT_FALSE(result.timedOut) << "the handler hung";
        EXPECT_EQ(EndingSignal(result), SIGSEGV);
        // The reporter lets the process go before it writes what it recorded.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!std::filesystem::exists(ReportPath()) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_NE(ReadWholeFile(ReportPath()).find("信号 SIGSEGV"), std::string::npos)
            << "took " << result.took.count() << " stderr: " << result.errorOutput;
        // The next round waits for this same path and must not find the old report.
        std::filesystem::remove(ReportPath());
    }
}

} // namespace
