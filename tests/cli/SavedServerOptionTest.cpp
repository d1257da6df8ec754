// quarrow-admin --server NAME: the window's saved server by its name, read from the interface
// settings file without ever writing it.
#include "cli/AdminCliFixture.h"
#include "local/Options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class SavedServerOption : public AdminCli
{
protected:
    void SetUp() override
    {
        AdminCli::SetUp();
        COptions options(SettingsFile(), KeyFile());
        options.RememberServer({"测试服务器", "127.0.0.1", m_standin.Port(), "admin-secret", {}, {}, false});
        // Another address for the same server: the list keeps one entry per address and port.
        options.RememberServer({"旧密码", "localhost", m_standin.Port(), "not-the-password", {}, {}, false});
    }

    std::string SettingsFile() const { return File("interface.xml"); }
    std::string KeyFile() const { return File("password.key"); }

    CliResult AdminWithSettings(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"-q", "--timeout", "5"});
        return RunCli(args,
                      {"QUARROW_INTERFACE_SETTINGS=" + SettingsFile(), "QUARROW_INTERFACE_KEY=" + KeyFile()});
    }
};

struct stat StatOf(const std::string& path)
{
    struct stat info
    {
    };
    stat(path.c_str(), &info);
    return info;
}

TEST_F(SavedServerOption, LogsOnWithTheSavedAddressPortAndPasswordAndLeavesTheFileAlone)
{
    const std::string before = ReadTextFile(SettingsFile());
    const struct stat beforeStat = StatOf(SettingsFile());
    const CliResult result = AdminWithSettings({"--server", "测试服务器", "status"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("状态: 在线"), std::string::npos) << result.out;

    // A password file or the environment still comes first: the saved one is only the fallback.
    EXPECT_EQ(AdminWithSettings({"--server", "旧密码", "status"}).exitCode, 3);
    const CliResult fromFile =
        AdminWithSettings({"--server", "旧密码", "--password-file", PasswordFile(), "status"});
    EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;

    EXPECT_EQ(ReadTextFile(SettingsFile()), before);
    const struct stat afterStat = StatOf(SettingsFile());
    EXPECT_EQ(afterStat.st_mtim.tv_sec, beforeStat.st_mtim.tv_sec);
    EXPECT_EQ(afterStat.st_mtim.tv_nsec, beforeStat.st_mtim.tv_nsec);
}

TEST_F(SavedServerOption, AnUnknownNameOrAnAddressBesideItIsAUsageError)
{
    const CliResult unknown = AdminWithSettings({"--server", "没有这个", "status"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("没有名为 \"没有这个\" 的已保存服务器 (已保存: 旧密码, 测试服务器)"),
              std::string::npos)
        << unknown.err;

    const CliResult both = AdminWithSettings({"--server", "测试服务器", "--port", "21", "status"});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_NE(both.err.find("--server 不能与 --host 或 --port 同时使用"), std::string::npos) << both.err;
}

} // namespace
