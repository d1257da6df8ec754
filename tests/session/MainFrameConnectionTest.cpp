#include "FakeSession.h"
#include "session/AdminSocket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

namespace {

// A loopback port that refuses connections: bound, never listening.
class RefusingPort
{
public:
    RefusingPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~RefusingPort() { ::close(m_fd); }
    unsigned Port() const { return m_port; }

private:
    int m_fd;
    unsigned m_port;
};

} // namespace

using ConnectionFixture = SessionFixture;

TEST_F(ConnectionFixture, UnreachableServerIsGivenUpAfterTheFifteenthAttempt)
{
    RefusingPort refusing;
    SaveServer(refusing.Port(), "pw");
    frame->SetReconnectDelayForTesting(1);
    frame->OnCreate("v");
    ASSERT_TRUE(
        Pump([&] { return window.Count("错误，无法连接到服务器") == 15 && !frame->HasSocket(); }, 20000));
    PumpFor(100);
    EXPECT_EQ(window.Count("错误，无法连接到服务器"), 15);
    EXPECT_EQ(window.Count("在 5 秒后尝试重新连接"), 14);
    EXPECT_EQ(window.Count("正在连接到服务器..."), 1);
    EXPECT_EQ(window.Count("正在重新连接到服务器..."), 14);
    EXPECT_FALSE(frame->IsReconnectArmed());
    EXPECT_EQ(frame->ReconnectCount(), 0);
    // Each attempt reports the failure, then the retry.
    const std::vector<t_fakeline> firstAttempt = {{"v", 0},
                                                  {"正在连接到服务器...", 0},
                                                  {"错误，无法连接到服务器", 1},
                                                  {"在 5 秒后尝试重新连接", 0},
                                                  {"正在重新连接到服务器...", 0}};
    EXPECT_EQ(std::vector<t_fakeline>(window.lines.begin(), window.lines.begin() + 5), firstAttempt);
}

TEST_F(ConnectionFixture, ServerThatDropsEveryLoginIsRetriedWithoutEnd)
{
    // The count is reset whenever the TCP connection comes up, so it never reaches the limit.
    FakeAdminServer server("other");
    SaveServer(server.Port(), "pw");
    frame->SetReconnectDelayForTesting(1);
    frame->OnCreate("v");
    ASSERT_TRUE(Pump([&] { return server.Connections() >= 17; }, 20000));
    EXPECT_LE(frame->ReconnectCount(), 1);
}

TEST_F(ConnectionFixture, DisconnectStopsAnArmedReconnect)
{
    RefusingPort refusing;
    SaveServer(refusing.Port(), "pw");
    frame->OnCreate("v");
    ASSERT_TRUE(Pump([&] { return frame->IsReconnectArmed(); }));
    frame->OnDisconnectCommand();
    EXPECT_FALSE(frame->IsReconnectArmed());
    frame->SetReconnectDelayForTesting(1);
    PumpFor(50);
    EXPECT_EQ(window.Count("正在重新连接到服务器..."), 0);
}

TEST_F(ConnectionFixture, ConnectCommandStopsAnArmedReconnectEvenWhenCancelled)
{
    RefusingPort refusing;
    SaveServer(refusing.Port(), "pw");
    frame->OnCreate("v");
    ASSERT_TRUE(Pump([&] { return frame->IsReconnectArmed(); }));
    window.connectDialog = [](CConnectDialog&) { return false; };
    frame->OnConnectCommand();
    EXPECT_FALSE(frame->IsReconnectArmed());
    EXPECT_TRUE(window.questions.empty()); // no socket, so nothing to confirm
}

TEST_F(ConnectionFixture, ConnectCommandAsksBeforeReplacingAConnection)
{
    FakeAdminServer server("pw");
    LogOn(server, "pw");
    CAdminSocket* const current = frame->Socket();
    window.connectDialog = [](CConnectDialog&) { return true; };
    window.answers = {false};
    frame->OnConnectCommand();
    EXPECT_EQ(window.questions, std::vector<std::string>{"你真的想要关闭当前连接吗?"});
    EXPECT_EQ(window.connectDialogRuns, 0);
    EXPECT_EQ(frame->Socket(), current);

    window.answers = {true};
    frame->OnConnectCommand();
    EXPECT_EQ(window.connectDialogRuns, 1);
    EXPECT_TRUE(window.Has("与服务器的连接被关闭。", 1));
    EXPECT_FALSE(frame->IsReconnectArmed());
    ASSERT_TRUE(Pump([&] { return frame->IsLoggedOn() && server.Connections() == 2; }));
}

TEST_F(ConnectionFixture, ServerClosingArmsTheReconnect)
{
    FakeAdminServer server("pw");
    LogOn(server, "pw");
    server.DropClient();
    ASSERT_TRUE(Pump([&] { return frame->IsReconnectArmed(); }));
    EXPECT_FALSE(frame->HasSocket());
    EXPECT_TRUE(window.Has("与服务器的连接被关闭。", 1));
    EXPECT_EQ(window.lines.back(), (t_fakeline{"在 5 秒后尝试重新连接", 0}));
    EXPECT_EQ(window.trayLooks.back(), ComputeTrayLook(false, frame->ServerState(), false));
}

TEST_F(ConnectionFixture, StaleClosedNoticeLeavesTheNewConnectionAlone)
{
    FakeAdminServer server("pw");
    LogOn(server, "pw");
    // The old connection closes itself; before its notice is handled the user connects anew.
    frame->Socket()->Close();
    window.connectDialog = [](CConnectDialog&) { return true; };
    window.answers = {true};
    frame->OnConnectCommand();
    CAdminSocket* const fresh = frame->Socket();
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(CMessageLoop::ForThread().HasMessage(frame.get(), CMainFrame::kClosedNotice));
    ASSERT_TRUE(Pump([&] { return frame->IsLoggedOn() && server.Connections() == 2; }));
    EXPECT_EQ(frame->Socket(), fresh);
    EXPECT_FALSE(frame->IsReconnectArmed());
    EXPECT_EQ(window.Count("在 5 秒后尝试重新连接"), 0);
}

TEST_F(ConnectionFixture, KeepAliveGoesOutWhileASocketExists)
{
    FakeAdminServer server("pw");
    LogOn(server, "pw");
    frame->OnMessage(WM_TIMER, CMainFrame::kKeepAliveTimer, 0);
    ASSERT_TRUE(Pump([&] { return server.PayloadsOf(8).size() == 1; }));
    EXPECT_EQ(window.trayRefreshes, 1);
    frame->OnDisconnectCommand();
    frame->OnMessage(WM_TIMER, CMainFrame::kKeepAliveTimer, 0);
    EXPECT_EQ(window.trayRefreshes, 2);
    EXPECT_FALSE(frame->SendCommand(8));
}
