// quarrow-admin speaks the language the environment asks for, English for anything not Chinese,
// whether or not the machine has the locale generated.
#include "cli/AdminCliFixture.h"

#include <gtest/gtest.h>

namespace {

struct t_environment
{
    std::vector<std::string> variables;
    bool chinese;
};

const t_environment kEnvironments[] = {
    {{"LANG=C"}, false},
    {{"LANG=POSIX"}, false},
    {{"LANG=de_DE.UTF-8"}, false}, // not generated here
    {{"LANG=en_US.UTF-8"}, false},
    {{"LANG=zh_CN.UTF-8"}, true},
    {{"LC_ALL=C.UTF-8", "LANG=zh_CN.UTF-8"}, false},
    {{"LC_MESSAGES=zh_TW.UTF-8", "LANG=en_GB.UTF-8"}, true},
    {{"LANGUAGE=zh_CN:en", "LANG=en_US.UTF-8"}, true},
    {{"LANGUAGE=en:zh_CN", "LANG=zh_CN.UTF-8"}, false},
    {{"LANGUAGE=zh_CN:en", "LANG=C"}, false}, // gettext ignores LANGUAGE in the C locale
};

std::string Describe(const t_environment& environment)
{
    std::string text;
    for (const auto& variable : environment.variables) {
        text += variable + " ";
    }
    return text;
}

TEST(AdminCliLanguage, HelpAndUsageErrorsFollowTheEnvironment)
{
    for (const auto& environment : kEnvironments) {
        const CliResult help = RunCli({"--help"}, environment.variables);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.out.starts_with("用法: quarrow-admin [选项] 命令 [参数]\n"), environment.chinese)
            << Describe(environment) << help.out;
        EXPECT_EQ(help.out.starts_with("Usage: quarrow-admin [OPTIONS] COMMAND [ARGUMENTS]\n"),
                  !environment.chinese)
            << Describe(environment) << help.out;
        const CliResult wrong = RunCli({"no-such-command"}, environment.variables);
        EXPECT_EQ(wrong.exitCode, 2);
        const char* hint = environment.chinese ? "请用 quarrow-admin --help 查看用法。\n"
                                               : "Try quarrow-admin --help for the usage.\n";
        EXPECT_TRUE(wrong.err.ends_with(hint)) << Describe(environment) << wrong.err;
    }
}

} // namespace

namespace {

// The same server seen from a Chinese and an English shell: the tool's own words, the logic
// layer's (the state's name) and a text form parser's reason all follow the environment.
TEST_F(AdminCli, StatusAndImportErrorsInBothLanguages)
{
    WriteTextFile(File("broken"), "# Quarrow server settings\n[settings]\nno equals sign\n");
    const struct
    {
        std::vector<std::string> environment;
        const char* status;
        const char* importError;
    } cases[] = {
        {{"LANG=zh_CN.UTF-8"}, "状态: 在线\n会话: ", "第 3 行: 应为 \"key = value\""},
        {{"LANG=C"}, "State: online\nSessions: ", "line 3: \"key = value\" expected"},
        {{"LANGUAGE=zh_CN:en", "LANG=de_DE.UTF-8"}, "状态: 在线\n会话: ", "第 3 行: 应为 \"key = value\""},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> logon = {"-q", "--port", std::to_string(m_standin.Port()),
                                                "--password-file", PasswordFile()};
        std::vector<std::string> status = logon;
        status.push_back("status");
        const CliResult shown = RunCli(status, c.environment);
        EXPECT_EQ(shown.exitCode, 0) << shown.err;
        EXPECT_TRUE(shown.out.starts_with(c.status)) << shown.out;
        std::vector<std::string> import = logon;
        import.insert(import.end(), {"settings", "import", File("broken")});
        const CliResult refused = RunCli(import, c.environment);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.err.find(c.importError), std::string::npos) << refused.err;
    }
}

} // namespace
