// One watched server's connection cycle as the metrics need it: a refused password is not
// retried, a cycle that gave up starts again, and figures go stale when the server falls silent.
#include "ServerMonitor.h"

#include "standin/StandinProcess.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class ServerMonitorTest : public ::testing::Test
{
protected:
    void TearDown() override { m_loop.SetClockForTesting(nullptr); }

    bool RunUntil(const std::function<bool()>& done, int ms = 10000) { return m_loop.RunUntil(done, ms); }

    CMessageLoop& m_loop = CMessageLoop::ForThread();
};

TEST_F(ServerMonitorTest, AfterTheReconnectsGaveUpANewCycleStarts)
{
    CServerMonitor monitor("gone", "127.0.0.1", FreeLoopbackPort(), CSecret("x"), {});
    monitor.SetReconnectDelayForTesting(1);
    monitor.SetRestartDelayForTesting(20);
    monitor.Start();
    // One cycle is 15 attempts; a watcher that stopped there would stay at 14 reconnects for good.
    EXPECT_TRUE(RunUntil([&] { return monitor.Snapshot().reconnects >= 40; }))
        << monitor.Snapshot().reconnects;
    EXPECT_FALSE(monitor.Snapshot().up);
}

TEST_F(ServerMonitorTest, ARefusedPasswordIsNotTriedAgain)
{
    TempFolder folder;
    WriteTextFile(folder.File("password"), "right\n");
    StandinProcess standin;
    ASSERT_TRUE(standin.Start({"--password-file", folder.File("password"), "--no-state-file"}))
        << standin.StartError();
    std::vector<std::string> lines;
    CServerMonitor monitor(
        "refusing", "127.0.0.1", standin.Port(), CSecret("wrong"),
        [&lines](const std::string&, const std::string& text, int) { lines.push_back(text); });
    monitor.SetReconnectDelayForTesting(1);
    monitor.SetRestartDelayForTesting(20);
    monitor.Start();
    ASSERT_TRUE(RunUntil([&] { return monitor.Snapshot().passwordRefused; }));
    const std::uint64_t reconnects = monitor.Snapshot().reconnects;
    RunUntil([] { return false; }, 500);
    EXPECT_EQ(monitor.Snapshot().reconnects, reconnects) << "a server with autoban would ban the watcher";
    EXPECT_FALSE(monitor.Snapshot().up);
}

TEST_F(ServerMonitorTest, FiguresOfASilentServerAreNotCurrent)
{
    TempFolder folder;
    WriteTextFile(folder.File("password"), "secret\n");
    StandinProcess standin;
    ASSERT_TRUE(
        standin.Start({"--password-file", folder.File("password"), "--no-state-file", "--max-sessions", "2",
                       "--sessions-per-second", "1000", "--session-seconds", "3600", "--idle-sessions"}))
        << standin.StartError();
    auto offset = CMessageLoop::Clock::duration::zero();
    m_loop.SetClockForTesting([&offset] { return CMessageLoop::Clock::now() + offset; });
    CServerMonitor monitor("quiet", "127.0.0.1", standin.Port(), CSecret("secret"), {});
    monitor.Start();
    ASSERT_TRUE(RunUntil([&] { return monitor.Snapshot().up && monitor.Snapshot().sessions == 2; }));

    // Hung: the connection stays open and nothing comes. Past the keep-alive's answers the
    // figures are the last known ones, no longer current.
    kill(standin.Pid(), SIGSTOP);
    offset += CServerMonitor::kCurrentFor + 1s;
    const t_servermetrics stale = monitor.Snapshot();
    EXPECT_FALSE(stale.up);
    EXPECT_EQ(stale.sessions, 2);
    EXPECT_EQ(stale.stateWord, std::optional<std::uint16_t>(1));

    kill(standin.Pid(), SIGCONT);
    EXPECT_TRUE(RunUntil([&] { return monitor.Snapshot().up; }));
}

} // namespace
