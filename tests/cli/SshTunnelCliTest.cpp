// quarrow-admin --ssh against a real OpenSSH server that forwards to the stand-in.
#include "cli/AdminCliFixture.h"
#include "sshserver/SshServer.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/wait.h>

namespace {

class SshAdminCli : public AdminCli
{
protected:
    void SetUp() override
    {
        AdminCli::SetUp();
        ASSERT_TRUE(m_ssh.Start()) << m_ssh.StartError();
    }

    // Through the tunnel; the administration port is the stand-in's as the SSH host sees it.
    CliResult ViaSsh(std::vector<std::string> args, std::vector<std::string> options = {})
    {
        // The command comes last: {"kick", "7"} becomes -q --ssh ... --timeout 5 kick 7, with the
        // caller's extra options between the defaults and the command.
        std::vector<std::string> all = {"-q",
                                        "--ssh",
                                        m_ssh.Target(),
                                        "--port",
                                        std::to_string(m_standin.Port()),
                                        "--password-file",
                                        PasswordFile(),
                                        "--timeout",
                                        "5"};
        all.insert(all.end(), options.begin(), options.end());
        all.insert(all.end(), args.begin(), args.end());
        return RunCli(all, m_ssh.ClientEnvironment());
    }

    SshServer m_ssh;
};

TEST_F(SshAdminCli, StatusKickAndSettingsGoThroughTheTunnel)
{
    const CliResult status = ViaSsh({"status", "--sample", "0"});
    ASSERT_EQ(status.exitCode, 0) << status.err << m_ssh.Log();
    EXPECT_NE(status.out.find("状态: 在线"), std::string::npos) << status.out;
    EXPECT_NE(m_ssh.Log().find("Accepted publickey"), std::string::npos) << "the login went through sshd";

    std::string id;
    // A session may not be there yet, so the list is read up to 100 times. The loop needs no sleep
    // because each round starts the tool and logs in through SSH again.
    for (int attempt = 0; attempt < 100 && id.empty(); ++attempt) {
        std::smatch match;
        const std::string listed = ViaSsh({"sessions", "--json"}).out;
        if (std::regex_search(listed, match, std::regex("\\{\"id\":([0-9]+),"))) {
            id = match[1];
        }
    }
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(ViaSsh({"kick", id}).exitCode, 0);
    EXPECT_EQ(ViaSsh({"kick", id}).exitCode, 1) << "the session has left";

    EXPECT_EQ(ViaSsh({"settings", "set", "timeout=321"}).exitCode, 0);
    EXPECT_EQ(ViaSsh({"settings", "get", "Timeout"}).out, "4 Timeout = 321\n");
    EXPECT_EQ(Admin({"settings", "get", "Timeout"}).out, "4 Timeout = 321\n") << "the same server";
    EXPECT_TRUE(WaitUntil([&] { return m_ssh.ClientProcesses().empty(); }, 3000))
        << "ssh ended with the tool";
}

TEST_F(AdminCli, SshFailuresCarrySshsReason)
{
    struct Case
    {
        const char* what;
        std::function<void(SshServer&)> arrange;
        std::string reason;
    };
    const Case cases[] = {
        {"a changed host key", [](SshServer& s) { ASSERT_TRUE(s.ChangeHostKey()) << s.StartError(); },
         "Host key verification failed."},
        {"an unknown host key without a terminal to ask on",
         [](SshServer& s) { std::filesystem::remove(s.KnownHosts()); }, "Host key verification failed."},
        {"a key the server does not take", [](SshServer& s) { s.RevokeUserKey(); }, "Permission denied"},
        {"nothing listening at the SSH port", [](SshServer& s) { s.Stop(); }, "Connection refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SshServer server;
        ASSERT_TRUE(server.Start()) << server.StartError();
        // Runs after a successful start, so only the arranged fault can stop the tool. An ASSERT
        // inside the lambda leaves just the lambda, and the tool is run all the same.
        c.arrange(server);
        const CliResult refused =
            RunCli({"--ssh", server.Target(), "--port", std::to_string(m_standin.Port()), "--password-file",
                    PasswordFile(), "status", "--sample", "0"},
                   server.ClientEnvironment());
        EXPECT_EQ(refused.exitCode, 3);
        EXPECT_NE(refused.err.find("SSH 隧道: "), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find(c.reason), std::string::npos) << refused.err;
        EXPECT_TRUE(server.ClientProcesses().empty());
    }
}

TEST_F(SshAdminCli, ChangedHostKeyShowsSshsWarning)
{
    ASSERT_TRUE(m_ssh.ChangeHostKey()) << m_ssh.StartError();
    const CliResult refused = ViaSsh({"status"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.err.find("REMOTE HOST IDENTIFICATION HAS CHANGED"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(m_ssh.HostKeyFingerprint()), std::string::npos) << refused.err;
}

TEST_F(SshAdminCli, ForwardRefusedOnTheFarSideIsReported)
{
    // Nothing listens on port 1 beyond the tunnel: sshd refuses the forwarded connection.
    const CliResult refused = RunCli({"--ssh", m_ssh.Target(), "--port", "1", "--password-file",
                                      PasswordFile(), "--timeout", "5", "status"},
                                     m_ssh.ClientEnvironment());
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.err.find("open failed"), std::string::npos) << refused.err;
}

TEST_F(SshAdminCli, NoSshOutlivesAToolKilledWithSigkill)
{
    // Forked by hand because the test needs the process id while the tool still runs; log --follow
    // keeps it running until the signal.
    const pid_t tool = ::fork();
    if (tool == 0) {
        // putenv keeps the pointer it is given, so each entry is copied to memory that stays until
        // execl replaces the process.
        for (const std::string& entry : m_ssh.ClientEnvironment()) {
            ::putenv(::strdup(entry.c_str()));
        }
        const std::string port = std::to_string(m_standin.Port());
        const std::string password = PasswordFile();
        const std::string target = m_ssh.Target();
        ::execl(QUARROW_ADMIN_PATH, "quarrow-admin", "-q", "--ssh", target.c_str(), "--port", port.c_str(),
                "--password-file", password.c_str(), "log", "--follow", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // A kill before ssh has started would let the last check pass with nothing to prove.
    ASSERT_TRUE(WaitUntil([&] { return m_ssh.ClientProcesses().size() == 1; }, 10000));
    ::kill(tool, SIGKILL);
    int status = 0;
    ::waitpid(tool, &status, 0);
    // SIGKILL leaves the tool no chance to clean up, so ssh has to end without any help from it.
    EXPECT_TRUE(WaitUntil([&] { return m_ssh.ClientProcesses().empty(); }, 5000));
}

TEST_F(AdminCli, PlainConnectionsBeyondThisMachineAreCalledUnencrypted)
{
    // The address belongs to a range reserved for documentation, so no server is expected there.
    // The short timeout ends the attempt, and only the warning is checked, not the exit code.
    const CliResult remote = RunCli({"--host", "192.0.2.1", "--port", "9", "--password-file", PasswordFile(),
                                     "--timeout", "0.2", "status"});
    EXPECT_NE(remote.err.find("没有加密"), std::string::npos) << remote.err;
    EXPECT_NE(remote.err.find("--ssh"), std::string::npos) << remote.err;
    const CliResult local = RunCli({"--port", std::to_string(m_standin.Port()), "--password-file",
                                    PasswordFile(), "status", "--sample", "0"});
    EXPECT_EQ(local.err.find("没有加密"), std::string::npos) << local.err;
}

} // namespace
