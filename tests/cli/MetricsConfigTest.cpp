// The metrics' configuration file (outside bytes: every fault named with its line), where the
// passwords come from, and the address the endpoint listens on.
#include "MetricsConfig.h"

#include "ListenAddress.h"
#include "cli/CliRun.h"
#include "standin/StandinProcess.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(MetricsConfigTest, ServersInOrderWithTheirDefaultsAndPasswordSources)
{
    const auto parsed = ParseMetricsConfig("# watched servers\r\n"
                                           "[办公室]\r\n"
                                           "address = 192.0.2.10\r\n"
                                           "port=2121\r\n"
                                           "password-credential = office\r\n"
                                           "\n"
                                           "  ; another comment\n"
                                           "[local one]\n"
                                           "password-env = LOCAL_PASSWORD\n"
                                           "[third]\n"
                                           "password-file = /etc/quarrow-admin/third password\n");
    // Stops the test on a parse error, because the std::get below would throw on the other
    // alternative. The message's own std::get runs only when the assertion fails, when the error
    // is what the variant holds.
    ASSERT_TRUE(std::holds_alternative<std::vector<t_metricsserver>>(parsed))
        << std::get<t_metricsconfigerror>(parsed).message;
    const std::vector<t_metricsserver> expected = {
        {"办公室", "192.0.2.10", 2121, {PasswordSourceKind::Credential, "office"}},
        {"local one", "127.0.0.1", 14147, {PasswordSourceKind::Environment, "LOCAL_PASSWORD"}},
        {"third", "127.0.0.1", 14147, {PasswordSourceKind::File, "/etc/quarrow-admin/third password"}},
    };
    // Comparing the whole vectors checks count, order and each field at once, including the inner
    // spaces kept in "local one" and in the third server's path.
    EXPECT_EQ(std::get<std::vector<t_metricsserver>>(parsed), expected);
}

// Lines are compared exactly but messages only by a part, so wording around that part may change
// freely. A new parser fault needs a row here.
TEST(MetricsConfigTest, EachFaultIsNamedWithItsLine)
{
    // Gives a section its one required password source, so that the fault under test is the only
    // one in the text.
    const std::string ok = "password-env = P\n";
    std::string tooMany;
    for (std::size_t i = 0; i <= kMaxMetricsServers; ++i) {
        tooMany += "[s" + std::to_string(i) + "]\n" + ok;
    }
    struct Case
    {
        std::string text;
        // Counted from 1; 0 marks a fault of the file as a whole, such as no servers, bad UTF-8 or
        // too many bytes.
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"[a]\npassword = secret\n", 2, "密码不能写在配置文件中"},
        {"port = 1\n[a]\n" + ok, 1, "缺少 [名称]"},
        {"[a]\n" + ok + "colour = red\n", 3, "未知的键 colour"},
        {"[a]\nport = 1\nport = 2\n" + ok, 3, "键重复: port"},
        {"[a]\n" + ok + "password-file = /p\n", 3, "只能有一个"},
        {"[a]\nport = 1\n[b]\n" + ok, 1, "服务器 a 缺少 password-credential"},
        {"[a]\n" + ok + "port = 0\n", 3, "port 必须在 1 - 65535 之间: 0"},
        {"[a]\n" + ok + "port = 65536\n", 3, "port 必须在"},
        {"[a]\n" + ok + "port = 21a\n", 3, "port 必须在"},
        {"[a]\nport =\n", 2, "port 的值为空"},
        {"[a]\n" + ok + "[a]\n" + ok, 3, "服务器名称重复: a"},
        {"[]\n" + ok, 1, "服务器名称须为"},
        {"[a\tb]\n" + ok, 1, "服务器名称须为"},
        {"[" + std::string(kMaxMetricsServerNameBytes + 1, 'x') + "]\n" + ok, 1, "服务器名称须为"},
        {"[a\n" + ok, 1, "缺少 ]"},
        {"[a]\njust words\n", 2, "应为 [名称] 或 键 = 值"},
        {"[a]\npassword-credential = ../shadow\n", 2, "凭据的名称"},
        {"[a]\npassword-credential = ..\n", 2, "凭据的名称"},
        {"[a]\npassword-credential = a\r\r\n", 2, "凭据的名称"},
        {"[a]\npassword-env = 1X\n", 2, "环境变量的名称"},
        {"[a]\naddress = two words\n" + ok, 2, "address 无效"},
        {"# nothing\n", 0, "没有服务器"},
        {"[a]\n\xff\xfe\n", 0, "不是 UTF-8"},
        {std::string(kMaxMetricsConfigBytes + 1, '#'), 0, "文件过大"},
        {tooMany, static_cast<int>(2 * kMaxMetricsServers + 1), "服务器过多"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseMetricsConfig(c.text);
        // An accepted text ends the whole loop, since there is no error to read from it. Cutting
        // the text to 80 bytes keeps the oversized cases from flooding the failure output.
        ASSERT_TRUE(std::holds_alternative<t_metricsconfigerror>(parsed)) << c.text.substr(0, 80);
        const t_metricsconfigerror& error = std::get<t_metricsconfigerror>(parsed);
        EXPECT_EQ(error.line, c.line) << c.text.substr(0, 80) << ": " << error.message;
        EXPECT_NE(error.message.find(c.message), std::string::npos)
            << c.text.substr(0, 80) << ": " << error.message;
    }
}

// The environment belongs to the whole test process, so the steps depend on their order and each
// variable set here is unset again before the end.
TEST(MetricsConfigTest, PasswordsComeFromACredentialAFileOrAVariable)
{
    TempFolder folder;
    // Only the first line counts as the password, without its CR; the second line must not leak
    // into it.
    WriteTextFile(folder.File("office"), "from-credential\r\nsecond line\n");
    WriteTextFile(folder.File("file"), "from-file\n");
    std::string error;
    // The test may itself run where this variable is set, so it is cleared before checking that a
    // credential cannot be found without it.
    unsetenv("CREDENTIALS_DIRECTORY");
    EXPECT_EQ(ReadMetricsPassword({PasswordSourceKind::Credential, "office"}, error), std::nullopt);
    EXPECT_NE(error.find("CREDENTIALS_DIRECTORY"), std::string::npos) << error;
    setenv("CREDENTIALS_DIRECTORY", folder.Path().c_str(), 1);
    EXPECT_EQ(ReadMetricsPassword({PasswordSourceKind::Credential, "office"}, error), "from-credential");
    EXPECT_EQ(ReadMetricsPassword({PasswordSourceKind::Credential, "missing"}, error), std::nullopt);
    // With the directory unset again, the next read shows that a password file is opened by its
    // own path and needs no credentials directory.
    unsetenv("CREDENTIALS_DIRECTORY");
    EXPECT_EQ(ReadMetricsPassword({PasswordSourceKind::File, folder.File("file")}, error), "from-file");
    setenv("QUARROW_TEST_METRICS_PASSWORD", "from-variable", 1);
    EXPECT_EQ(ReadMetricsPassword({PasswordSourceKind::Environment, "QUARROW_TEST_METRICS_PASSWORD"}, error),
              "from-variable");
    unsetenv("QUARROW_TEST_METRICS_PASSWORD");
    EXPECT_EQ(ReadMetricsPassword({PasswordSourceKind::Environment, "QUARROW_TEST_METRICS_PASSWORD"}, error),
              std::nullopt);
    // The error still holds the text of the last failed read, which names the variable so that an
    // operator knows what to set.
    EXPECT_EQ(error, "没有设置环境变量 QUARROW_TEST_METRICS_PASSWORD");
}

TEST(ListenAddressTest, AddressesPortsAndWhetherTheyStayOnThisMachine)
{
    struct Case
    {
        const char* text;
        const char* shown; // null: refused
        // Looked at only for accepted addresses; refused rows leave it false.
        bool loopback;
    };
    const Case cases[] = {
        {"127.0.0.1:9851", "127.0.0.1:9851", true},
        {"127.8.9.1:0", "127.8.9.1:0", true},
        {"[::1]:9851", "[::1]:9851", true},
        {"0.0.0.0:9851", "0.0.0.0:9851", false},
        {"192.0.2.1:80", "192.0.2.1:80", false},
        {"[::]:9851", "[::]:9851", false},
        {"9851", nullptr, false},
        {"127.0.0.1", nullptr, false},
        {":9851", nullptr, false},
        {"127.0.0.1:65536", nullptr, false},
        {"127.0.0.1:-1", nullptr, false},
        {"[::1]9851", nullptr, false},
        {"::1:9851", nullptr, false},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier refusal cannot satisfy the check
        // that this one was explained.
        std::string error;
        const std::optional<t_listenaddress> address = ResolveListenAddress(c.text, error);
        if (c.shown == nullptr) {
            EXPECT_FALSE(address) << c.text;
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        ASSERT_TRUE(address) << c.text << ": " << error;
        EXPECT_EQ(address->text, c.shown);
        EXPECT_EQ(address->loopback, c.loopback) << c.text;
    }
}

// Each run here ends on a refusal, so RunCli returns without a server to stop. Status 2 stands for
// a wrong command line or configuration, 1 for a password that could not be read.
TEST(MetricsCommandTest, RefusesToListenBeyondThisMachineUnlessAskedAndAPasswordInTheFile)
{
    TempFolder folder;
    // This variable must stay unset: the run with --allow-remote gets past the address check and
    // relies on the missing password to end.
    WriteTextFile(folder.File("metrics.conf"), "[a]\npassword-env = QUARROW_TEST_UNSET_VARIABLE\n");
    const CliResult open =
        RunCli({"metrics", "--config", folder.File("metrics.conf"), "--listen", "0.0.0.0:0"});
    EXPECT_EQ(open.exitCode, 2);
    EXPECT_NE(open.err.find("--allow-remote"), std::string::npos) << open.err;

    // Asked for: the password's source is the next fault here, after a loud warning.
    const CliResult allowed = RunCli(
        {"metrics", "--config", folder.File("metrics.conf"), "--listen", "0.0.0.0:0", "--allow-remote"});
    EXPECT_EQ(allowed.exitCode, 1);
    EXPECT_NE(allowed.err.find("警告"), std::string::npos) << allowed.err;
    EXPECT_NE(allowed.err.find("没有设置环境变量 QUARROW_TEST_UNSET_VARIABLE"), std::string::npos)
        << allowed.err;

    // Its connections reconnect for days; a tunnel that ended would not come back with them.
    const CliResult tunnel = RunCli({"--ssh", "admin@ftp.example.org", "metrics"});
    EXPECT_EQ(tunnel.exitCode, 2);
    EXPECT_NE(tunnel.err.find("SSH"), std::string::npos) << tunnel.err;

    WriteTextFile(folder.File("bad.conf"), "[a]\npassword = secret\n");
    const CliResult bad = RunCli({"metrics", "--config", folder.File("bad.conf")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find(folder.File("bad.conf") + ":2: 密码不能写在配置文件中"), std::string::npos)
        << bad.err;
}

} // namespace
