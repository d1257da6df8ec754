// The real program logs on to the stand-in with a known password, then crashes: neither the
// core file the reporter writes nor the one the kernel writes holds that password, in any of
// the forms the program has it in (UTF-8, and UTF-16 for the window's text).
#include "crash/ChildProcess.h"
#include "crash/CrashTestSupport.h"
#include "desktop/DesktopSession.h"
#include "local/Options.h"
#include "standin/StandinProcess.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#if defined(QUARROW_INTERFACE_PATH) && defined(QUARROW_STANDIN_PATH) // test builds only
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string Utf16(const std::string& ascii)
{
    std::string wide;
    for (char c : ascii) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

// How many times `needle` is in `bytes`.
int CountIn(const std::string& bytes, const std::string& needle)
{
    int count = 0;
    for (auto at = bytes.find(needle); at != std::string::npos; at = bytes.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

// The kernel writes a core named "core" (or "core.PID") into the crashed program's folder when
// the system's pattern is a plain name; a pipe to a collector or a path elsewhere is not ours.
bool KernelWritesCoreHere()
{
    const std::string pattern = ReadWholeFile("/proc/sys/kernel/core_pattern");
    return pattern.starts_with("core") && pattern.find_first_of("|/%") == std::string::npos;
}

class CoreLimit
{
public:
    CoreLimit()
    {
        getrlimit(RLIMIT_CORE, &m_saved);
        rlimit unlimited = m_saved;
        unlimited.rlim_cur = unlimited.rlim_max;
        setrlimit(RLIMIT_CORE, &unlimited);
    }
    ~CoreLimit() { setrlimit(RLIMIT_CORE, &m_saved); }
    CoreLimit(const CoreLimit&) = delete;
    CoreLimit& operator=(const CoreLimit&) = delete;

private:
    rlimit m_saved{};
};

struct SecretCase
{
    const char* name;
    const char* password;
};

std::ostream& operator<<(std::ostream& out, const SecretCase& c)
{
    return out << c.name;
}

class SecretsInCore : public ::testing::TestWithParam<SecretCase>
{
};

TEST_P(SecretsInCore, NeitherCoreHoldsThePasswordOfTheLogon)
{
    const std::string password = GetParam().password;
    CScratchFolder folder;
    const std::string passwordFile = folder.Path() + "/server-password";
    WriteTextFile(passwordFile, password + "\n");
    StandinProcess standin;
    ASSERT_TRUE(standin.Start({"--password-file", passwordFile, "--no-state-file", "--sessions-per-second",
                               "0", "--log-lines-per-second", "0"}))
        << standin.StartError();
    {
        COptions options(folder.Path() + "/interface.xml", folder.Path() + "/interface.key");
        options.SetOptionText(COptions::LastServerAddress, "127.0.0.1");
        options.SetOptionNumber(COptions::LastServerPort, standin.Port());
        options.SetOptionText(COptions::LastServerPassword, password);
        options.SetOptionNumber(COptions::AlwaysUseLastServer, 1);
    }

    const bool kernelCore = KernelWritesCoreHere();
    const CoreLimit limit;
    const fs::path before = fs::current_path();
    fs::current_path(folder.Path()); // where the kernel puts its core
    CChildProcess program;
    const bool started = program.Start(
        QUARROW_INTERFACE_PATH, {},
        {"QT_QPA_PLATFORM=offscreen", "XDG_STATE_HOME=" + folder.Path() + "/state",
         "XDG_RUNTIME_DIR=" + folder.Path(), "QUARROW_INTERFACE_SETTINGS=" + folder.Path() + "/interface.xml",
         "QUARROW_INTERFACE_KEY=" + folder.Path() + "/interface.key", "QUARROW_INTERFACE_KEYRING=none",
         "QUARROW_CRASH_TEST_ANSWERS=yes,no", std::string(kSessionBusVariable) + "=" + SessionBusForProgram(),
         "ASAN_OPTIONS=handle_segv=0:detect_leaks=0:disable_coredump=0"},
        {"DEBUGINFOD_URLS"});
    fs::current_path(before);
    ASSERT_TRUE(started);

    // Logged on, and a little later, when the first messages have been handled.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (standin.ErrorOutput().find(": logged on") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(standin.ErrorOutput().find(": logged on"), std::string::npos) << standin.ErrorOutput();
    std::this_thread::sleep_for(500ms);
    kill(program.Pid(), SIGSEGV);
    const ChildResult result = program.Finish(60s);
    ASSERT_FALSE(result.timedOut) << result.errorOutput;
    ASSERT_EQ(EndingSignal(result), SIGSEGV) << result.errorOutput;

    if (!TracingAllowed()) {
        GTEST_SKIP() << "ptrace is not allowed here; the reporter writes no core";
    }
    // The reporter's core in the report folder, the kernel's beside the settings.
    std::vector<fs::path> cores;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
        if (entry.is_regular_file() && entry.path().filename().string().starts_with("core")) {
            cores.push_back(entry.path());
        }
    }
    const auto kernelCores = std::count_if(cores.begin(), cores.end(), [&](const fs::path& core) {
        return core.parent_path() == fs::path(folder.Path());
    });
    ASSERT_EQ(cores.size() - static_cast<std::size_t>(kernelCores), 1u) << result.errorOutput;
    if (kernelCore) {
        EXPECT_EQ(kernelCores, 1) << "the kernel wrote no core";
    }
    for (const fs::path& core : cores) {
        const std::string bytes = ReadWholeFile(core);
        ASSERT_FALSE(bytes.empty()) << core;
        EXPECT_EQ(CountIn(bytes, password), 0) << core;
        EXPECT_EQ(CountIn(bytes, Utf16(password)), 0) << core << " (UTF-16)";
    }
}

INSTANTIATE_TEST_SUITE_P(Passwords, SecretsInCore,
                         ::testing::Values(SecretCase{"long", "crash-dump-secret-7Q-long-enough"},
                                           // short enough to live inside a std::string object
                                           SecretCase{"short", "Qz7-k3Vw"}),
                         [](const ::testing::TestParamInfo<SecretCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
#endif
