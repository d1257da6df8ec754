// The connection's life cycle against the running stand-in where the server is slow or says
// no: a refused password, a greeting that comes late, and edits made while the connection was
// lost and came back.

#include "standin/SessionEndToEndFixture.h"

#include <gtest/gtest.h>

namespace {

const t_fakeline kRefusedPassword{"Wrong password, closing the connection", 1};
// The server's own line says why, after the interface's text.
const t_fakeline kRetriesStopped{"错误: 服务器拒绝了管理密码，已停止重新连接。请输入正确的密码。 服务器: "
                                 "Wrong password, closing the connection",
                                 1};

} // namespace

TEST(SessionLifecycle, APasswordRefusedTwiceStopsTheRetriesAndTheDialogAsksForIt)
{
    EndToEndSession s;
    WriteTextFile(s.folder.File("pw"), "s3cret-admin\n");
    ASSERT_NO_FATAL_FAILURE(s.StartStandin(QuietArgs({"--password-file", s.folder.File("pw")})));
    std::optional<CConnectDialog::Field> focus;
    std::vector<t_fakeline> linesBeforeDialog;
    s.window.connectDialog = [&](CConnectDialog& dialog) {
        focus = dialog.initialFocus;
        linesBeforeDialog = s.window.lines;
        dialog.fields.password = "s3cret-admin";
        return !dialog.Confirm();
    };
    s.Connect("guessed");
    ASSERT_TRUE(s.Pump([&] { return s.window.connectDialogRuns == 1; })) << Describe(s.window.lines);

    const std::vector<t_fakeline> expected = {{kVersionLine, 0}, kConnecting,       kAwaitingAuth,
                                              kRefusedPassword,  kConnectionClosed, kReconnectArmed,
                                              kReconnecting,     kAwaitingAuth,     kRefusedPassword,
                                              kConnectionClosed, kRetriesStopped};
    EXPECT_EQ(linesBeforeDialog, expected) << Describe(linesBeforeDialog);
    EXPECT_EQ(focus, CConnectDialog::Field::Password);
    EXPECT_FALSE(s.frame->IsReconnectArmed());
    // OK in the dialog connects at once with what was typed there.
    ASSERT_TRUE(s.Pump([&] { return s.frame->replies[0] > 0; })) << Describe(s.window.lines);
    EXPECT_EQ(s.options->GetOptionText(COptions::LastServerPassword), "s3cret-admin");
    EXPECT_EQ(s.window.Count(kRetriesStopped.text), 1);
}

TEST(SessionLifecycle, AKeepAliveWhileTheGreetingIsLateDoesNotEndTheLogin)
{
    EndToEndSession s;
    WriteTextFile(s.folder.File("pw"), "s3cret-admin\n");
    ASSERT_NO_FATAL_FAILURE(
        s.StartStandin(QuietArgs({"--fault", "slow-accept", "--password-file", s.folder.File("pw")})));
    s.Connect("s3cret-admin");
    ASSERT_TRUE(s.Pump([&] { return s.window.Count(kAwaitingAuth.text) == 1; })) << Describe(s.window.lines);
    ASSERT_EQ(s.frame->Socket()->GetAdminState(), CAdminSocket::AwaitingHandshake);
    // The TCP connection is up, the greeting is not: the keep-alive goes out now.
    s.AdvanceClock(std::chrono::milliseconds(CMainFrame::kKeepAliveMs));
    ASSERT_TRUE(s.Pump([&] { return s.window.trayRefreshes == 1; }));
    ASSERT_TRUE(s.Pump([&] { return s.frame->replies[0] > 0; })) << Describe(s.window.lines);
    EXPECT_EQ(s.window.Count(kConnectionClosed.text), 0) << Describe(s.window.lines);
    ASSERT_NO_FATAL_FAILURE(s.Sync());
}

TEST(SessionLifecycle, EditsAreNotSentOnANewConnectionBeforeItHasLoggedOn)
{
    EndToEndSession s;
    // Every greeting comes a second late, so the new connection stays short of logging on.
    ASSERT_NO_FATAL_FAILURE(s.StartStandin(QuietArgs({"--fault", "slow-accept"})));
    ASSERT_NO_FATAL_FAILURE(s.LogOn());
    CAdminSocket* const first = s.frame->Socket();
    bool reachedNewConnection = false;
    s.window.settingsScript.edit = [&](CServerSettings&) {
        // The connection is lost while the dialog is open and a new one is made.
        first->Close();
        reachedNewConnection = s.Pump([&] {
            return s.window.Count(kAwaitingAuth.text) == 2 && s.frame->HasSocket() &&
                   s.frame->Socket()->IsTcpConnected();
        });
        return true;
    };
    s.frame->OnSettingsCommand();
    ASSERT_TRUE(s.Pump([&] { return s.window.createdKinds.size() == 1 && s.frame->PendingDialog() == 0; }))
        << Describe(s.window.lines);
    ASSERT_TRUE(reachedNewConnection) << Describe(s.window.lines);
    EXPECT_EQ(s.window.lines.back(), kConnectionLost) << Describe(s.window.lines);
    EXPECT_EQ(s.window.Count("正在发送设置，请稍等..."), 0);

    // The new connection logs on as if nothing had been sent on it.
    ASSERT_TRUE(s.Pump([&] { return s.frame->replies[0] > 1; })) << Describe(s.window.lines);
    ASSERT_NO_FATAL_FAILURE(s.Sync());
    EXPECT_EQ(s.window.Count("成功发送设置"), 0);
    EXPECT_EQ(s.window.Count(kConnectionClosed.text), 1) << "only the first connection closed";
}
