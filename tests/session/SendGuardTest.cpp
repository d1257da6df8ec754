// What may go out on the administration connection, and when: only on a connection the server
// has logged on, only on the one a question was asked about, only what fits one message; and
// what the session shows and concludes while the login is still open.
#include "FakeSession.h"
#include "session/AdminSocket.h"

#include <gtest/gtest.h>

namespace {

class SendGuard : public SessionFixture
{
protected:
    // A fresh frame and window for the next case of a table.
    void Restart()
    {
        TearDown();
        window = FakeMainWindow();
        SetUp();
    }
};

// A question left open while the connection drops (and, with a quick reconnect, logs on again)
// sends nothing when answered, on neither connection, and says so.
TEST_F(SendGuard, AnAnswerAfterTheConnectionChangedSendsNothing)
{
    struct Case
    {
        const char* name;
        bool reconnects;
        const char* line;
    };
    for (const Case& c :
         {Case{"back again", true, "未发送: 锁定服务器: 提问之后与服务器的连接已断开并重新建立"},
          Case{"still away", false, "未发送: 锁定服务器: 没有与服务器的连接"}}) {
        SCOPED_TRACE(c.name);
        Restart();
        FakeAdminServer server("pw");
        frame->SetReconnectDelayForTesting(c.reconnects ? 1 : 60000);
        ASSERT_NO_FATAL_FAILURE(LogOn(server, "pw"));
        server.Send(1, 2, Bytes({0, 1})); // active
        ASSERT_TRUE(Pump([&] { return frame->IsServerActive(); }));
        window.answers = {true};
        window.whileAsking = [&] {
            server.DropClient();
            if (c.reconnects) {
                ASSERT_TRUE(Pump([&] { return server.Connections() == 2 && frame->IsLoggedOn(); }));
            } else {
                ASSERT_TRUE(Pump([&] { return !frame->HasSocket(); }));
            }
        };
        frame->OnLockCommand();
        PumpFor(100);
        for (const std::string& state : server.PayloadsOf(2)) {
            EXPECT_NE(state, Bytes({0, 0x11})) << "the lock went out";
        }
        EXPECT_TRUE(window.Has(c.line, 1));
        EXPECT_EQ(window.Count("服务器已锁定"), 0);
    }
}

// A kick handed over while the new connection is still logging on would reach the server ahead
// of the login answer, which the server reads as the answer.
TEST_F(SendGuard, NothingButTheKeepAliveGoesOutBeforeTheLogin)
{
    FakeAdminServer server("pw");
    server.holdLogonReply = true;
    SaveServer(server.Port(), "pw");
    frame->OnCreate("v");
    ASSERT_TRUE(Pump([&] { return server.LoginAccepted(); }));
    const std::string kick = Bytes({2, 7, 0, 0, 0});
    EXPECT_FALSE(frame->SendCommand(AdminMessageId::UserControl, kick.data(), kick.size()));
    EXPECT_TRUE(window.Has("未发送: 命令 3: 服务器尚未确认登录", 1));
    EXPECT_FALSE(frame->SendOnConnection(frame->LoggedOnConnection(), AdminMessageId::UserControl,
                                         kick.data(), kick.size(), "断开用户 000007 的连接"));
    EXPECT_TRUE(window.Has("未发送: 断开用户 000007 的连接: 服务器尚未确认登录", 1));
    server.holdLogonReply = false;
    ASSERT_TRUE(Pump([&] { return frame->IsLoggedOn() && server.PayloadsOf(3).size() == 1; }));
    PumpFor(50);
    EXPECT_EQ(server.PayloadsOf(3), std::vector<std::string>{Bytes({0})}) << "only the list request";
}

// A block the server would end the connection on is not sent, and the connection stays.
TEST_F(SendGuard, APayloadLongerThanOneMessageIsNotSent)
{
    FakeAdminServer server("pw");
    ASSERT_NO_FATAL_FAILURE(LogOn(server, "pw"));
    const std::vector<std::uint8_t> block(kAdminMaxPayload + 1, 0);
    EXPECT_FALSE(frame->SendCommand(AdminMessageId::Settings, block.data(), block.size()));
    EXPECT_TRUE(window.Has("未发送: 数据共 16777216 字节，超过了服务器一条消息的上限 (16777215 字节)", 1));
    PumpFor(50);
    EXPECT_TRUE(frame->IsLoggedOn());
    EXPECT_TRUE(server.PayloadsOf(5).empty());
}

// Between the login answer and the server's logged-on reply, and until the server has told its
// state, the state is not known: "正在连接", not "脱机".
TEST_F(SendGuard, TheStateIsUnknownUntilTheServerHasToldIt)
{
    FakeAdminServer server("pw");
    server.holdLogonReply = true;
    SaveServer(server.Port(), "pw");
    frame->OnCreate("v");
    ASSERT_TRUE(Pump([&] { return server.LoginAccepted(); }));
    EXPECT_EQ(frame->StatusKind(), ServerStatusKind::Connecting);
    EXPECT_FALSE(frame->IsLoggedOn());
    server.holdLogonReply = false;
    ASSERT_TRUE(Pump([&] { return frame->IsLoggedOn(); }));
    EXPECT_EQ(frame->StatusKind(), ServerStatusKind::Connecting) << "logged on, state not told yet";
    server.Send(1, 2, Bytes({0, 0}));
    ASSERT_TRUE(Pump([&] { return frame->IsServerStateKnown(); }));
    EXPECT_EQ(frame->StatusKind(), ServerStatusKind::Offline);
}

// Changes to the connection list that arrive before the list itself name sessions the list does
// not hold; they are left to the list, which follows. Once it is there, a change naming an
// unknown session is still a fault.
TEST_F(SendGuard, ListChangesBeforeTheListAreNoFault)
{
    FakeAdminServer server("pw");
    ASSERT_NO_FATAL_FAILURE(LogOn(server, "pw"));
    const std::string gone42 = Bytes({1, 2}) + LittleEndian32(42);
    server.Send(2, 3, gone42);
    server.Send(1, 3, FullList({1, 2}));
    ASSERT_TRUE(Pump([&] { return users.RowCount() == 2; }));
    EXPECT_EQ(window.Count("协议错误: 无效的数据"), 0);
    server.Send(2, 3, gone42);
    ASSERT_TRUE(Pump([&] { return window.Count("协议错误: 无效的数据") == 1; }));
}

// A refusal is a close right after the login answer, or one the server explained with its own
// error line; a long hold then a close, or a reset, is a lost connection and is retried (a
// server restarting over and over must not leave an unattended interface disconnected).
TEST_F(SendGuard, OnlyAPromptOrExplainedCloseIsARefusal)
{
    struct Case
    {
        const char* name;
        std::string line;
        int holdMs;
        bool reset;
        bool refused;
    };
    for (const Case& c :
         {Case{"prompt close", "", 0, false, true},
          Case{"own line, then a hold", "Wrong password", 400, false, true},
          Case{"long hold, then a close", "", 400, false, false}, Case{"reset", "", 0, true, false}}) {
        SCOPED_TRACE(c.name);
        Restart();
        FakeAdminServer server("right");
        server.refusalLine = c.line;
        server.holdBeforeRefusalMs = c.holdMs;
        server.resetOnRefusal = c.reset;
        SaveServer(server.Port(), "wrong");
        frame->SetReconnectDelayForTesting(1);
        frame->SetRefusalWindowForTesting(200);
        frame->OnCreate("v");
        if (c.refused) {
            ASSERT_TRUE(Pump([&] { return window.connectDialogRuns == 1; }, 10000));
            EXPECT_EQ(server.Connections(), 2);
            const std::string stopped = "错误: 服务器拒绝了管理密码，已停止重新连接。请输入正确的密码。" +
                                        (c.line.empty() ? std::string() : " 服务器: " + c.line);
            EXPECT_TRUE(window.Has(stopped, 1));
        } else {
            ASSERT_TRUE(Pump([&] { return server.Connections() >= 4; }, 10000));
            EXPECT_EQ(window.connectDialogRuns, 0);
            EXPECT_TRUE(frame->HasSocket() || frame->IsReconnectArmed());
        }
    }
}

} // namespace
