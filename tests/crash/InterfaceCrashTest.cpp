// The real program crashing on purpose (test builds only), its reporter answering through the
// test seam: the folder, the report's fields and stack, the core file as gdb reads it, and the
// exit status.
#include "crash/ChildProcess.h"
#include "crash/CrashTestSupport.h"
#include "desktop/DesktopSession.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

#ifdef QUARROW_INTERFACE_PATH // test builds of the program only
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// AddressSanitizer would otherwise put its own handlers on these signals, and the tests could not
// compare the signal that ends the program. It is passed to every run through Environment.
const std::string kSanitizerOptions = "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_"
                                      "sigill=0:handle_abort=0:detect_leaks=0";

// One way to crash and what must be found afterwards. `described` is matched as a prefix of the
// report's error text, so it may stop before the part that varies, as "(总线错误" does; `function`
// must appear in the crashed thread's stack and in gdb's backtrace.
struct CrashCase
{
    const char* trigger; // QUARROW_CRASH_TEST, or "kill" for a SIGSEGV sent from outside
    int signal;
    const char* described;
    const char* function;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const CrashCase& c)
{
    return out << c.trigger;
}

// Runs the command through the shell and returns its standard output. Standard error comes along
// when the command redirects it, the exit status is not kept, and a failed popen gives an empty
// string.
std::string RunCommand(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        while (const std::size_t got = fread(buffer.data(), 1, buffer.size(), pipe)) {
            output.append(buffer.data(), got);
        }
        pclose(pipe);
    }
    return output;
}

// A folder that does not exist counts as empty, so the tests can ask whether anything was written
// without the program having made its state folder. Directory order is unspecified; sorting lets
// the result be compared with a fixed list.
std::vector<fs::path> FilesBelow(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class InterfaceCrashTest : public ::testing::Test
{
protected:
    fs::path StateFolder() const { return m_folder.Path() + "/state"; }
    fs::path ProgramFolder() const { return StateFolder() / "quarrow-server-interface"; }

    std::vector<std::string> Environment(const std::string& trigger, const std::string& answers) const
    {
        // State, settings and key all point into the scratch folder, so a run neither reads nor
        // changes those of the user who runs the tests.
        std::vector<std::string> set = {"QT_QPA_PLATFORM=offscreen",
                                        "XDG_STATE_HOME=" + StateFolder().string(),
                                        "XDG_RUNTIME_DIR=" + m_folder.Path(),
                                        "QUARROW_INTERFACE_SETTINGS=" + m_folder.Path() + "/interface.xml",
                                        "QUARROW_INTERFACE_KEY=" + m_folder.Path() + "/interface.key",
                                        "QUARROW_CRASH_TEST_ANSWERS=" + answers,
                                        kSanitizerOptions,
                                        std::string(kSessionBusVariable) + "=" + SessionBusForProgram()};
        if (trigger != "kill") {
            set.push_back("QUARROW_CRASH_TEST=" + trigger);
        }
        if (trigger == "segv") {
            set.push_back("QUARROW_ARTIFACTS=" QUARROW_ARTIFACTS_DIR); // screenshots of the questions
        }
        return set;
    }

    // Starts the program, sends the signal itself for "kill", and waits for the end. `unset` takes
    // names out of the defaults of Environment as well as out of the inherited environment, while
    // entries in `set` are added after that filter and so stay.
    ChildResult Crash(const std::string& trigger, const std::string& answers,
                      std::vector<std::string> set = {},
                      const std::vector<std::string>& unset = {"DEBUGINFOD_URLS"})
    {
        std::vector<std::string> environment;
        for (const std::string& entry : Environment(trigger, answers)) {
            // CChildProcess::Start applies `unset` to inherited entries but not to those handed to
            // it, so a default such as "QT_QPA_PLATFORM=offscreen" has to be removed here.
            if (std::find(unset.begin(), unset.end(), entry.substr(0, entry.find('='))) == unset.end()) {
                environment.push_back(entry);
            }
        }
        environment.insert(environment.end(), set.begin(), set.end());
        CChildProcess program;
        EXPECT_TRUE(program.Start(QUARROW_INTERFACE_PATH, {}, environment, unset));
        if (trigger == "kill") {
            // Sent earlier, the signal could arrive before the handler is set or while start-up
            // code is running, and the stack would not lead to `main`.
            WaitUntilIdleWithItsWindowSystem(program.Pid(), "libqoffscreen", 20s);
            kill(program.Pid(), SIGSEGV);
        }
        // The 60 s run from the start of the program, so up to 20 s of them may already have gone
        // on the wait above.
        return program.Finish(60s);
    }

    CScratchFolder m_folder;
};

class InterfaceCrashKinds : public InterfaceCrashTest, public ::testing::WithParamInterface<CrashCase>
{
};

TEST_P(InterfaceCrashKinds, YesWritesTheReportAndACoreThatGdbOpensAtTheCrash)
{
    const CrashCase& c = GetParam();
    const ChildResult result = Crash(c.trigger, "yes,no");
    ASSERT_FALSE(result.timedOut) << result.errorOutput;
    EXPECT_EQ(EndingSignal(result), c.signal) << result.errorOutput;

    // One new folder named after the time, readable by the owner only.
    const std::vector<fs::path> folders{fs::directory_iterator(ProgramFolder()), fs::directory_iterator()};
    // An assertion that ends the test, because front() on an empty vector is undefined.
    ASSERT_EQ(folders.size(), 1u) << result.errorOutput;
    const fs::path folder = folders.front();
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    // The time itself is not known, so the length alone is compared: 19 characters for a name of
    // this pattern.
    EXPECT_EQ(folder.filename().string().size(), std::string("2026-12-20_09-17-08").size());
    const fs::path reportPath = folder / "report.txt";
    const fs::path corePath = folder / "core";
    EXPECT_EQ(FilesBelow(folder), (std::vector<fs::path>{corePath, reportPath})) << result.errorOutput;
    for (const fs::path& file : FilesBelow(folder)) {
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }

    const std::string report = ReadWholeFile(reportPath);
    // Most values depend on the machine, so their labels are what is looked for; the version and
    // the kernel's name are fixed.
    for (const std::string field :
         {"程序版本: Quarrow Server v0.9.33", "内核: Linux ", "发行版: ", "处理器: ", "处理器数量: ",
          "内存总量: ", "空闲内存: ", "虚拟内存: ", "物理内存: ", "线程数: ", "[调用栈]"}) {
        EXPECT_NE(report.find(field), std::string::npos) << field << "\n" << report;
    }
    EXPECT_NE(report.find("错误: " + std::string(c.described)), std::string::npos) << report;
    const auto crashedThread = report.find("(出错线程)");
    ASSERT_NE(crashedThread, std::string::npos) << report;
    // Cut at the next thread's heading, so that a function on another thread's stack cannot
    // satisfy the check. When the crashed thread is the last one, find gives npos and substr runs
    // to the end of the report.
    const std::string crashedStack =
        report.substr(crashedThread, report.find("\n线程 ", crashedThread) - crashedThread);
    EXPECT_NE(crashedStack.find(c.function), std::string::npos) << report;
    EXPECT_NE(crashedStack.find(".cpp:"), std::string::npos) << "no source lines\n" << report;

    // Placed after the checks of the report, which hold without tracing, so they still run where
    // it is forbidden.
    if (!TracingAllowed()) {
        GTEST_SKIP() << "ptrace is not allowed here; the core file is not written";
    }
    // -nx keeps a user's gdb start-up files out of the result, and -batch makes gdb leave after
    // the backtrace instead of waiting for input.
    const std::string gdb =
        RunCommand("gdb -nx -batch -ex bt '" QUARROW_INTERFACE_PATH "' '" + corePath.string() + "' 2>&1");
    // sigabbrev_np leaves out the prefix: SIGSEGV gives "SEGV", and the insert makes it "SIGSEGV"
    // as gdb writes it.
    EXPECT_NE(
        gdb.find("Program terminated with signal " + std::string(sigabbrev_np(c.signal)).insert(0, "SIG")),
        std::string::npos)
        << gdb;
    EXPECT_NE(gdb.find(c.function), std::string::npos) << gdb;
}

// "exception" expects SIGABRT because an unhandled exception ends in std::terminate, which aborts.
// The trigger becomes the test's name, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    EachKind, InterfaceCrashKinds,
    ::testing::Values(CrashCase{"segv", SIGSEGV, "信号 SIGSEGV (访问了无效地址 0x0)",
                                "CrashBySegmentationFault"},
                      CrashCase{"bus", SIGBUS, "信号 SIGBUS (总线错误", "CrashByBusError"},
                      CrashCase{"fpe", SIGFPE, "信号 SIGFPE (整数除以零", "CrashByFloatingPointError"},
                      CrashCase{"ill", SIGILL, "信号 SIGILL (非法指令", "CrashByIllegalInstruction"},
                      CrashCase{"abort", SIGABRT, "信号 SIGABRT (由进程自身发出", "CrashByAbort"},
                      CrashCase{"exception", SIGABRT, "未处理的异常 std::runtime_error: 为测试而抛出的异常",
                                "CrashByUnhandledException"},
                      CrashCase{"kill", SIGSEGV, "信号 SIGSEGV (由进程 ", "main"}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.trigger); });

// Declining must not change how the process ends: its parent still sees SIGSEGV in the wait
// status.
TEST_F(InterfaceCrashTest, NoWritesNothingAndTheProgramStillEndsWithItsSignal)
{
    const ChildResult result = Crash("segv", "no");
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(EndingSignal(result), SIGSEGV);
    EXPECT_TRUE(FilesBelow(StateFolder()).empty());
}

// The answers to give and what the mail program should then receive. `withDump` says whether the
// core file is among the arguments, and is looked at when `mailed` is true.
struct MailCase
{
    const char* answers;
    bool mailed;
    bool withDump;
};

std::ostream& operator<<(std::ostream& out, const MailCase& c)
{
    return out << c.answers;
}

class InterfaceCrashMail : public InterfaceCrashTest, public ::testing::WithParamInterface<MailCase>
{
};

// The mail program is a stand-in that notes its arguments.
TEST_P(InterfaceCrashMail, SendsNothingByDefaultAndTheTextReportAloneOnRequest)
{
    const MailCase& c = GetParam();
    const fs::path tools = m_folder.Path() + "/tools";
    const fs::path noted = m_folder.Path() + "/mail-arguments";
    fs::create_directory(tools);
    {
        // The inner block closes the stream before the program starts; Linux refuses to execute a
        // file that is still open for writing.
        std::ofstream mail(tools / "xdg-email");
        // Writes one argument per line to a ".part" file and then renames it, so once the final
        // name exists its content is complete.
        mail << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << noted.string() << ".part' && mv '" << noted.string()
             << ".part' '" << noted.string() << "'\n";
    }
    fs::permissions(tools / "xdg-email", fs::perms::owner_all);
    // The scratch tools come first in PATH, so this xdg-email is found before an installed one;
    // the rest stays because the script needs mv.
    const ChildResult result =
        Crash("segv", c.answers, {"PATH=" + tools.string() + ":" + std::getenv("PATH")});
    ASSERT_FALSE(result.timedOut) << result.errorOutput;
    EXPECT_EQ(EndingSignal(result), SIGSEGV) << result.errorOutput;
    // The mail program may still be running when the crashed process has ended, hence up to 10 s.
    // Where no mail is expected the whole second is waited, to give an unwanted one time to show
    // up.
    const auto deadline = std::chrono::steady_clock::now() + (c.mailed ? 10s : 1s);
    while (!fs::exists(noted) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(fs::exists(noted), c.mailed) << result.errorOutput;
    if (c.mailed) {
        const std::string arguments = ReadWholeFile(noted);
        EXPECT_NE(arguments.find("/report.txt\n"), std::string::npos) << arguments;
        // The newline ends the argument, so "/tmp/x/core" matches but a longer name that merely
        // begins with "core" does not.
        EXPECT_EQ(arguments.find("/core\n") != std::string::npos, c.withDump) << arguments;
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, InterfaceCrashMail,
                         ::testing::Values(MailCase{"yes,enter", false, false},
                                           MailCase{"yes,report", true, false},
                                           MailCase{"yes,all", true, true}),
                         [](const ::testing::TestParamInfo<MailCase>& info) {
                             std::string name = info.param.answers;
                             // A comma is not allowed in a test name, so the part after it is
                             // used: "yes,report" becomes "report".
                             return name.substr(name.find(',') + 1);
                         });

// `unset` removes the offscreen default together with any inherited display. The abort comes
// before the requested "segv" can happen, so SIGABRT is the signal expected.
TEST_F(InterfaceCrashTest, WithoutADisplayTheReportGoesToStandardError)
{
    // Qt cannot start without a display and aborts: that crash is reported too.
    const ChildResult result =
        Crash("segv", "yes", {}, {"DEBUGINFOD_URLS", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(EndingSignal(result), SIGABRT);
    EXPECT_NE(result.errorOutput.find("Quarrow Server Interface 错误报告"), std::string::npos)
        << result.errorOutput;
    EXPECT_NE(result.errorOutput.find("错误: 信号 SIGABRT"), std::string::npos) << result.errorOutput;
    EXPECT_TRUE(FilesBelow(StateFolder()).empty());
}

// The offscreen platform stays set here, so Qt starts and the requested SIGSEGV is reached. Naming
// the answers variable in `unset` removes its entry altogether instead of handing over an empty
// one.
TEST_F(InterfaceCrashTest, OnAPlatformNobodySeesAndNoAnswersTheReportGoesToStandardError)
{
    const ChildResult result = Crash("segv", "", {}, {"DEBUGINFOD_URLS", "QUARROW_CRASH_TEST_ANSWERS"});
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(EndingSignal(result), SIGSEGV);
    EXPECT_NE(result.errorOutput.find("错误: 信号 SIGSEGV"), std::string::npos) << result.errorOutput;
    EXPECT_TRUE(FilesBelow(StateFolder()).empty());
}

// Crashed with its own handler in place, the reporter writes the report itself; crashed before,
// the program's handler says so and its text reporter writes it.
TEST_F(InterfaceCrashTest, AReporterThatCrashesLeavesTheReportOnStandardError)
{
    // `moment` is the value given to QUARROW_CRASH_TEST_REPORTER, and `said` tells which side
    // noticed the failure.
    struct Case
    {
        const char* moment;
        const char* said;
    };
    for (const Case& c :
         {Case{"crash", "错误报告程序自身出错"}, Case{"crash-at-start", "错误报告程序未能正常运行"}}) {
        SCOPED_TRACE(c.moment);
        const ChildResult result =
            Crash("segv", "yes", {std::string("QUARROW_CRASH_TEST_REPORTER=") + c.moment});
        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(EndingSignal(result), SIGSEGV);
        EXPECT_NE(result.errorOutput.find(c.said), std::string::npos) << result.errorOutput;
        EXPECT_NE(result.errorOutput.find("CrashBySegmentationFault"), std::string::npos)
            << result.errorOutput;
        // Once: the report is not written a second time by the text reporter.
        const std::string head = "Quarrow Server Interface 错误报告";
        const auto first = result.errorOutput.find(head);
        // Searching from one byte past the first heading finds a second one if there is any.
        EXPECT_EQ(result.errorOutput.find(head, first + 1), std::string::npos) << result.errorOutput;
        EXPECT_TRUE(FilesBelow(StateFolder()).empty());
    }
}

} // namespace
#endif
