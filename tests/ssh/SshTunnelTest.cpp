// The tunnel's life with a stand-in for ssh: a program that never listens (the port is then
// someone else's), one that fails with its reason, one that is missing.
#include "ssh/SshTunnel.h"

#include "session/PumpLoop.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Keeps what the tunnel reports so that tests can wait on it: readyPort stays 0 until the tunnel
// is ready, and reason has no value until it has ended.
class RecordingObserver : public CSshTunnelObserver
{
public:
    void OnSshTunnelReady(unsigned port) override { readyPort = port; }
    void OnSshOutput(const std::string& line) override { lines.push_back(line); }
    void OnSshTunnelEnded(const std::string& why) override { reason = why; }

    unsigned readyPort = 0;
    std::vector<std::string> lines;
    std::optional<std::string> reason;
};

class SshTunnelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // made.
        char pattern[] = "/tmp/quarrow-tunnel-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        // The program is set for the whole class rather than for one tunnel, so it is put back for
        // the tests that follow.
        CSshTunnel::SetProgramForTesting("ssh");
        std::filesystem::remove_all(m_folder);
    }

    // A stand-in for ssh that runs this shell script.
    void FakeSsh(const std::string& script)
    {
        const std::string path = m_folder + "/ssh";
        // The temporary stream closes at the end of this statement, so the script is completely
        // written before anything runs it.
        std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        CSshTunnel::SetProgramForTesting(path);
    }

    t_sshtunnel Settings() const
    {
        t_sshtunnel settings;
        settings.target.host = "far.example.org";
        return settings;
    }

    std::string m_folder;
    RecordingObserver m_observer;
};

TEST_F(SshTunnelTest, APortHeldByAnotherProcessIsNeverTakenForTheTunnel)
{
    // With exec the sleep takes over the shell's process, so the pid the tunnel knows is the one
    // that has to be stopped.
    FakeSsh("exec sleep 30");
    CSshTunnel tunnel(m_observer, Settings());
    std::string error;
    ASSERT_TRUE(tunnel.Start(error)) << error;
    // Someone else listens on the port before ssh does.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(tunnel.LocalPort()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    EXPECT_FALSE(PumpLoopUntil([&] { return m_observer.readyPort != 0; }, 500));
    EXPECT_EQ(tunnel.GetState(), CSshTunnel::State::Starting);
    const pid_t ssh = tunnel.SshPid();
    tunnel.Stop();
    // Signal 0 only asks whether the process exists. A process that ended but was not reaped would
    // still exist, so failure here proves both.
    EXPECT_NE(::kill(ssh, 0), 0) << "stopped and reaped";
    ::close(fd);
}

// The script leaves a marker beside itself, "$0.tried", on its first run and fails with exit code
// 255. The second run finds the marker and goes straight to the sleep. A changed pid therefore
// means that a second ssh was started, and the observer must not have been told of an end in
// between.
TEST_F(SshTunnelTest, APortTakenBeforeSshListensIsTriedAgainWithAnother)
{
    // The first ssh finds its port taken (as ssh says it); the second runs on.
    FakeSsh("if [ ! -e \"$0.tried\" ]; then touch \"$0.tried\"\n"
            "  echo 'bind [127.0.0.1]:1: Address already in use' >&2\n"
            "  echo 'Could not request local forwarding.' >&2; exit 255; fi\nexec sleep 30");
    CSshTunnel tunnel(m_observer, Settings());
    std::string error;
    ASSERT_TRUE(tunnel.Start(error)) << error;
    const pid_t first = tunnel.SshPid();
    ASSERT_TRUE(PumpLoopUntil([&] { return tunnel.SshPid() != first; }));
    // The message reads the reason only when the expectation fails, which is exactly when there is
    // one.
    EXPECT_FALSE(m_observer.reason.has_value()) << *m_observer.reason;
    EXPECT_EQ(tunnel.GetState(), CSshTunnel::State::Starting);
}

// Every line of the script's error output reaches the observer in order, but only the last becomes
// the reason for the end.
TEST_F(SshTunnelTest, AnSshThatFailsEndsTheTunnelWithItsLastLine)
{
    FakeSsh("echo 'Warning: something' >&2\necho 'admin@far: Permission denied (publickey).' >&2\nexit 255");
    CSshTunnel tunnel(m_observer, Settings());
    std::string error;
    ASSERT_TRUE(tunnel.Start(error)) << error;
    ASSERT_TRUE(PumpLoopUntil([&] { return m_observer.reason.has_value(); }));
    EXPECT_EQ(*m_observer.reason, "admin@far: Permission denied (publickey).");
    EXPECT_EQ(m_observer.lines,
              (std::vector<std::string>{"Warning: something", "admin@far: Permission denied (publickey)."}));
    EXPECT_EQ(m_observer.readyPort, 0u);
}

// Start itself reports the failure, so no loop has to be pumped before the state is Ended.
TEST_F(SshTunnelTest, AMissingSshIsSaidAtOnce)
{
    CSshTunnel::SetProgramForTesting(m_folder + "/no-such-ssh");
    CSshTunnel tunnel(m_observer, Settings());
    std::string error;
    EXPECT_FALSE(tunnel.Start(error));
    EXPECT_NE(error.find("no-such-ssh"), std::string::npos) << error;
    EXPECT_EQ(tunnel.GetState(), CSshTunnel::State::Ended);
}

} // namespace
