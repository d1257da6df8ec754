// The interface's session through an SSH tunnel: a real sshd of the test's own forwarding to the
// stand-in, ssh's questions answered through the pass phrase helper by the (fake) window.
#include "SessionEndToEndFixture.h"
#include "sshserver/SshServer.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

bool HasLineContaining(const FakeMainWindow& window, const std::string& part, int type)
{
    for (const auto& line : window.lines) {
        if (line.type == type && line.text.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Gives an empty string when the file cannot be opened, so a search in the result then fails as a
// normal expectation.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Changes environment variables of the whole test process for as long as it lives, so two of these
// must not overlap.
class SshSession : public EndToEndSession
{
public:
    explicit SshSession(SshServer& ssh)
    {
        // Saved before the loop below, which may replace HOME with the test's own.
        if (const char* home = std::getenv("HOME")) {
            m_home = home;
        }
        for (const std::string& entry : ssh.ClientEnvironment()) {
            // Split at the first equals sign only, so a value may contain further ones.
            const std::size_t eq = entry.find('=');
            ::setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
        }
        frame->SetAskpassHelperForTesting(QUARROW_ASKPASS_PROBE_PATH);
        options->SetOptionNumber(COptions::LastServerViaSsh, 1);
        options->SetOptionText(COptions::LastServerSshTarget, ssh.Target());
    }
    // Runs before the base class is torn down, so the environment is already restored while the
    // frame and window still exist.
    ~SshSession()
    {
        ::unsetenv(kSshConfigVariable);
        ::setenv("HOME", m_home.c_str(), 1);
    }
    // A copy would restore the environment a second time, possibly while the other session still
    // needs it.
    SshSession(const SshSession&) = delete;
    SshSession& operator=(const SshSession&) = delete;

private:
    std::string m_home;
};

TEST(SessionSshTunnel, AsksAboutAnUnknownHostKeyThenKicksAndSendsSettingsThroughTheTunnel)
{
    SshServer ssh;
    ASSERT_TRUE(ssh.Start(false)) << ssh.StartError();
    SshSession s(ssh);
    ASSERT_NO_FATAL_FAILURE(s.StartStandin(BusyArgs()));
    ASSERT_NO_FATAL_FAILURE(s.WaitForStandinSessions(4));
    // Queued before logging on, because the question comes up while LogOn is still waiting for the
    // tunnel.
    s.window.answers.push_back(true); // trust the key
    ASSERT_NO_FATAL_FAILURE(s.LogOn());
    ASSERT_EQ(s.window.questions.size(), 1u);
    EXPECT_NE(s.window.questions[0].find(ssh.HostKeyFingerprint()), std::string::npos)
        << s.window.questions[0];
    EXPECT_NE(ReadFile(ssh.KnownHosts()).find("ssh-ed25519"), std::string::npos) << "ssh kept the key";
    EXPECT_NE(ssh.Log().find("Accepted publickey"), std::string::npos);
    EXPECT_TRUE(
        s.window.Has("SSH 隧道已建立 (本机端口 " + std::to_string(s.frame->Tunnel()->LocalPort()) + ")", 0));

    ASSERT_TRUE(s.Pump([&] { return s.users.RowCount() == 4; })) << Describe(s.window.lines);
    // Copied by value: the row goes away with the kick, but its ID is needed afterwards.
    const t_connection target = *s.users.ConnectionAt(1);
    const auto payloads = s.users.KickPayloads({1});
    ASSERT_TRUE(s.frame->SendCommand(AdminMessageId::UserControl, payloads[0].data(), payloads[0].size()));
    ASSERT_TRUE(s.Pump([&] { return s.users.RowOf(target.id) == -1; })) << Describe(s.window.lines);

    s.window.settingsScript.edit = [](CServerSettings& settings) {
        settings.SetSettingNumber(Setting::Timeout, 321);
        return true;
    };
    s.frame->OnSettingsCommand();
    ASSERT_TRUE(s.Pump([&] { return s.window.Has("成功发送设置", 0); })) << Describe(s.window.lines);
    s.window.settingsScript.edit = [](CServerSettings&) { return false; };
    s.frame->OnSettingsCommand();
    ASSERT_TRUE(s.Pump([&] { return s.window.createdKinds.size() == 2 && s.frame->PendingDialog() == 0; }));
    EXPECT_EQ(s.window.seenSettings.GetSettingNumber(Setting::Timeout), 321);
}

TEST(SessionSshTunnel, SshKilledMidSessionLeadsToAReconnectWithANewTunnel)
{
    SshServer ssh;
    ASSERT_TRUE(ssh.Start()) << ssh.StartError();
    SshSession s(ssh);
    ASSERT_NO_FATAL_FAILURE(s.StartStandin({}));
    ASSERT_NO_FATAL_FAILURE(s.LogOn());
    const pid_t first = s.frame->Tunnel()->SshPid();
    ASSERT_GT(first, 0);
    ::kill(first, SIGKILL);
    ASSERT_TRUE(s.Pump([&] { return s.window.Has(kReconnectArmed.text, 0); })) << Describe(s.window.lines);
    EXPECT_TRUE(HasLineContaining(s.window, "错误: SSH 隧道已结束", 1)) << Describe(s.window.lines);
    // Read after the connection was lost, so a higher count can only come from a new logon.
    const int loggedOn = s.frame->replies[0];
    ASSERT_TRUE(s.Pump([&] { return s.frame->replies[0] > loggedOn; }, 10000)) << Describe(s.window.lines);
    EXPECT_NE(s.frame->Tunnel()->SshPid(), first);
    // One process means that the killed ssh is gone and the reconnect started no more than one new
    // one.
    EXPECT_EQ(ssh.ClientProcesses().size(), 1u);
}

TEST(SessionSshTunnel, AChangedHostKeyIsRefusedWithSshsReasonAndNotRetried)
{
    SshServer ssh;
    ASSERT_TRUE(ssh.Start()) << ssh.StartError();
    // Done after Start, so the client still knows the old key and meets a different one.
    ASSERT_TRUE(ssh.ChangeHostKey()) << ssh.StartError();
    SshSession s(ssh);
    ASSERT_NO_FATAL_FAILURE(s.StartStandin({}));
    s.Connect("");
    ASSERT_TRUE(s.Pump([&] { return HasLineContaining(s.window, "错误: SSH 隧道已结束", 1); }))
        << Describe(s.window.lines);
    EXPECT_TRUE(HasLineContaining(s.window, "REMOTE HOST IDENTIFICATION HAS CHANGED", 0))
        << Describe(s.window.lines);
    EXPECT_TRUE(s.window.Has("错误: SSH 隧道已结束: Host key verification failed.", 1))
        << Describe(s.window.lines);
    EXPECT_TRUE(s.window.questions.empty()) << "never offered to accept";
    // Another attempt would meet the same key, so no reconnect may be waiting.
    EXPECT_FALSE(s.frame->IsReconnectArmed());
    EXPECT_FALSE(s.frame->HasSocket());
}

TEST(SessionSshTunnel, NoSshRemainsOnceTheSessionEnds)
{
    SshServer ssh;
    ASSERT_TRUE(ssh.Start()) << ssh.StartError();
    {
        // The inner block ends the session while the sshd still runs, so the last check sees what
        // the session's own destruction leaves behind.
        SshSession s(ssh);
        ASSERT_NO_FATAL_FAILURE(s.StartStandin({}));
        ASSERT_NO_FATAL_FAILURE(s.LogOn());
        EXPECT_EQ(ssh.ClientProcesses().size(), 1u);
        s.frame->OnDisconnectCommand();
        EXPECT_TRUE(ssh.ClientProcesses().empty()) << "disconnecting ends the tunnel";
        s.frame->OnConnectCommand(); // the fake dialog cancels
        EXPECT_TRUE(ssh.ClientProcesses().empty());
        // Connects again so that an ssh is running when the block ends; otherwise the check after
        // it would prove nothing.
        s.Connect("");
        ASSERT_TRUE(s.Pump([&] { return ssh.ClientProcesses().size() == 1; }));
    }
    EXPECT_TRUE(ssh.ClientProcesses().empty()) << "closing the window ends the tunnel";
}

} // namespace
