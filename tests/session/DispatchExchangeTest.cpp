/*
 * Checks how the main frame fetches settings and account data, edits them in a dialog and sends
 * them back. A command sends a request and records which dialog is pending; the reply block is
 * parsed into that dialog, a posted notice shows it, and the edited block goes out under the same
 * id. Replies are fed straight into the frame except in the round trip, where the fake server
 * sends one. Commands that should send anything need a logged-on session first.
 */
#include "FakeSession.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<t_fakeline>;

class ExchangeFixture : public SessionFixture
{
protected:
    // Clears the record before the feed and takes it afterwards, so the result holds just the
    // lines this payload caused and window.lines is empty on return. A dialog opened by the
    // payload is not shown yet; that waits for DeliverNotices.
    std::vector<t_fakeline> Reply(int id, const std::string& payload)
    {
        window.lines.clear();
        Feed(*frame, true, id, payload);
        return window.TakeLines();
    }
    // Runs the loop until the posted dialog-ready notice has been handled.
    void DeliverNotices()
    {
        // A failed ASSERT_TRUE returns only from this helper, so after a timeout the calling test
        // is marked as failed but still runs its next line.
        ASSERT_TRUE(Pump([&] {
            return !CMessageLoop::ForThread().HasMessage(frame.get(), CMainFrame::kDialogReadyNotice);
        }));
    }
};

} // namespace

TEST_F(ExchangeFixture, OneByteResults)
{
    // On ids 5 and 6 a single byte is the result of an earlier send, not a block: 0 reports
    // success, 1 reports failure, and the other values tried, 2 and 255, add no line.
    const struct
    {
        int id;
        int result;
        Lines lines;
    } cases[] = {
        {5, 0, {{"成功发送设置", 0}}},     {5, 1, {{"无法更改设置", 1}}},     {5, 2, {}}, {5, 255, {}},
        {6, 0, {{"成功发送帐户设置", 0}}}, {6, 1, {{"无法更改帐户设置", 1}}}, {6, 2, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Reply(c.id, Bytes({c.result})), c.lines) << c.id << "/" << c.result;
    }
    EXPECT_TRUE(window.dialogs.empty());
}

TEST_F(ExchangeFixture, BlocksWithoutARequestAreDropped)
{
    // More than one byte counts as a retrieved block, so the success line appears even though no
    // request is pending and no dialog opens.
    EXPECT_EQ(Reply(5, "settings block"), (Lines{{"成功检索设置", 0}}));
    EXPECT_EQ(Reply(6, "accounts block"), (Lines{{"成功检索帐户设置", 0}}));
    // An empty payload gets the retrieval line first and the length error second; the comparison
    // depends on that order.
    EXPECT_EQ(Reply(5, ""), (Lines{{"成功检索设置", 0}, {"协议错误: 数据长度异常", 1}}));
    EXPECT_EQ(Reply(6, ""), (Lines{{"成功检索帐户设置", 0}, {"协议错误: 数据长度异常", 1}}));
    EXPECT_TRUE(window.dialogs.empty());
    EXPECT_EQ(frame->PendingDialog(), 0);
}

TEST_F(ExchangeFixture, SettingsRoundTrip)
{
    FakeAdminServer server("pw");
    LogOn(server, "pw");
    // The bytes the fake dialog hands back as edited settings. They differ from the block the
    // server sends, so returning the received block unchanged would fail the check below.
    window.dialogScript.block = std::vector<std::uint8_t>{9, 8, 7};
    frame->OnSettingsCommand();
    EXPECT_EQ(frame->PendingDialog(), CMainFrame::kPendingSettings);
    EXPECT_EQ(window.lines.back(), (t_fakeline{"正在检索设置，请稍等...", 0}));
    // A second request while one is pending only beeps.
    frame->OnUsersCommand();
    frame->OnSettingsCommand();
    EXPECT_EQ(window.beeps, 2);
    ASSERT_TRUE(Pump([&] { return server.PayloadsOf(5).size() == 1; }));
    // Gives a wrongly sent accounts request time to arrive; without the wait, the check for its
    // absence could pass too early.
    PumpFor(20);
    EXPECT_TRUE(server.PayloadsOf(6).empty());
    EXPECT_EQ(server.PayloadsOf(5), std::vector<std::string>{""});

    server.Send(1, 5, "the block");
    ASSERT_TRUE(Pump([&] { return window.dialogs.size() == 1 && window.dialogs[0]->shown == 1; }));
    // The record in window.dialogs outlives the dialog itself, which is why the deleted flag can
    // still be read through this reference at the end.
    const auto& dialog = *window.dialogs[0];
    EXPECT_EQ(dialog.kind, DataDialogKind::Settings);
    EXPECT_TRUE(dialog.isLocal);
    EXPECT_EQ(std::string(dialog.parsed.begin(), dialog.parsed.end()), "the block");
    // Id 5 carries both directions of the exchange: the first payload was the empty request, the
    // second is the edited block.
    ASSERT_TRUE(Pump([&] { return server.PayloadsOf(5).size() == 2; }));
    EXPECT_EQ(server.PayloadsOf(5)[1], Bytes({9, 8, 7}));
    EXPECT_TRUE(window.Has("成功检索设置", 0));
    EXPECT_TRUE(window.Has("正在发送设置，请稍等...", 0));
    EXPECT_TRUE(dialog.deleted);
    EXPECT_EQ(frame->PendingDialog(), 0);
}

TEST_F(ExchangeFixture, AccountBlocksOpenTheRequestedDialog)
{
    FakeAdminServer server("pw");
    LogOn(server, "pw");
    // Both commands use id 6 and receive the same block, so only the pending request can decide
    // whether the Users or the Groups dialog opens.
    const struct
    {
        void (CMainFrame::*command)();
        DataDialogKind kind;
    } cases[] = {{&CMainFrame::OnUsersCommand, DataDialogKind::Users},
                 {&CMainFrame::OnGroupsCommand, DataDialogKind::Groups}};
    for (const auto& c : cases) {
        // Keeps index 0 pointing at the dialog of the current case.
        window.dialogs.clear();
        (frame.get()->*c.command)();
        EXPECT_EQ(window.lines.back(), (t_fakeline{"正在检索帐户设置，请稍等...", 0}));
        Feed(*frame, true, 6, "accounts");
        ASSERT_EQ(window.dialogs.size(), 1u);
        EXPECT_EQ(window.dialogs[0]->kind, c.kind);
        EXPECT_EQ(window.dialogs[0]->shown, 0); // shown from the notice, not inside the receive path
        DeliverNotices();
        EXPECT_EQ(window.dialogs[0]->shown, 1);
        EXPECT_EQ(window.lines.back(), (t_fakeline{"正在发送帐户设置，请稍等...", 0}));
    }
    // Two rounds of request and block make four payloads; index 1 is the first block, holding the
    // bytes the fake dialog returns when the script sets none.
    ASSERT_TRUE(Pump([&] { return server.PayloadsOf(6).size() == 4; }));
    EXPECT_EQ(server.PayloadsOf(6)[1], Bytes({1, 2, 3}));
}

TEST_F(ExchangeFixture, FailuresOfTheDataDialog)
{
    FakeAdminServer server("pw");
    LogOn(server, "pw");

    // A block the dialog cannot parse.
    window.dialogScript.parses = false;
    // Parsing runs inside the reply, so a failure deletes the dialog with no notice to deliver. It
    // must also clear the pending mark, or the next command would only beep.
    frame->OnSettingsCommand();
    EXPECT_EQ(Reply(5, "bad"), (Lines{{"成功检索设置", 0}, {"协议错误: 无效的数据", 1}}));
    EXPECT_TRUE(window.dialogs.back()->deleted);
    EXPECT_EQ(frame->PendingDialog(), 0);

    // Settings that cannot be serialised.
    window.dialogScript = {};
    // An absent block makes serialising fail, which shows up when the notice is handled and not
    // during the reply.
    window.dialogScript.block.reset();
    frame->OnSettingsCommand();
    Reply(5, "good");
    DeliverNotices();
    EXPECT_EQ(window.lines.back(), (t_fakeline{"无法序列化设置，数据过多。", 1}));

    // Cancelled: nothing is sent.
    window.dialogScript = {};
    window.dialogScript.ok = false;
    frame->OnUsersCommand();
    Reply(6, "good");
    DeliverNotices();
    EXPECT_EQ(window.dialogs.back()->shown, 1);
    // Reply has already taken the retrieval line, so an empty record means that cancelling itself
    // reports nothing.
    EXPECT_TRUE(window.lines.empty());
    EXPECT_EQ(frame->PendingDialog(), 0);

    // The connection is lost while the dialog is open: the edits are not reported as sent.
    window.dialogScript = {};
    // Disconnects from inside the open dialog, so the frame has to look at the connection again
    // once the dialog returns, before it reports or sends the edits.
    window.dialogScript.whileShown = [&] { frame->OnDisconnectCommand(); };
    frame->OnGroupsCommand();
    Reply(6, "good");
    DeliverNotices();
    EXPECT_EQ(window.lines.back(), (t_fakeline{"错误: 丢失与服务器的连接...", 1}));
    EXPECT_EQ(window.Count("正在发送帐户设置，请稍等..."), 0);
    EXPECT_TRUE(window.dialogs.back()->deleted);
    PumpFor(20);
    EXPECT_EQ(server.PayloadsOf(5).size(), 2u); // two requests, no block
    EXPECT_EQ(server.PayloadsOf(6).size(), 2u); // two requests, no block
}

TEST_F(ExchangeFixture, GivingUpTheConnectionDropsADialogNotShownYet)
{
    FakeAdminServer server("pw");
    LogOn(server, "pw");
    frame->OnSettingsCommand();
    Reply(5, "block");
    frame->OnDisconnectCommand();
    // The notice has to run before the check, because an undelivered dialog would be unshown in
    // any case.
    DeliverNotices();
    EXPECT_EQ(window.dialogs.back()->shown, 0);
    EXPECT_EQ(frame->PendingDialog(), 0);
}

TEST_F(ExchangeFixture, RequestsNeedALoggedOnSession)
{
    frame->OnSettingsCommand();
    frame->OnUsersCommand();
    frame->OnActiveCommand();
    frame->OnLockCommand();
    EXPECT_EQ(frame->PendingDialog(), 0);
    EXPECT_TRUE(window.lines.empty());
    EXPECT_TRUE(window.questions.empty());
}

TEST_F(ExchangeFixture, ActiveAndLockCommands)
{
    FakeAdminServer server("pw");
    LogOn(server, "pw");
    const std::string offlineQuestion = "你真的想要使该服务器切换到脱机状态吗?";
    const std::string lockQuestion = "你真的想要锁定该服务器吗? 锁定后服务器将不会允许任何新的连接。";
    // Bits as the cases use them: 0x01 active, 0x10 locked, and 0x02, 0x04 or 0x08 added for
    // offline choice 0, 1 or 2. Choice 1 from 0x11 sends 0x11 + 0x04 = 0x15. Starting from 0x13,
    // the command clears 0x02 and keeps the lock, giving 0x11.
    const struct
    {
        const char* name;
        std::uint16_t state;
        // Zero rows lead to a yes/no question, one row to the offline dialog, where an empty
        // choice cancels.
        int rows;
        bool lock;
        std::deque<bool> answers;
        std::deque<std::optional<int>> choices;
        std::optional<std::string> sent;
        std::vector<std::string> questions;
        int offlineDialogs;
        const char* line;
    } cases[] = {
        {"offline to active", 0x00, 0, false, {}, {}, Bytes({0, 0x01}), {}, 0, nullptr},
        {"going offline, locked", 0x13, 0, false, {}, {}, Bytes({0, 0x11}), {}, 0, nullptr},
        {"no users, yes",
         0x01,
         0,
         false,
         {true},
         {},
         Bytes({0, 0x03}),
         {offlineQuestion},
         0,
         "服务器已切换为脱机状态..."},
        {"no users, no", 0x11, 0, false, {false}, {}, std::nullopt, {offlineQuestion}, 0, nullptr},
        {"users, now", 0x01, 1, false, {}, {0}, Bytes({0, 0x03}), {}, 1, "服务器已切换为脱机状态..."},
        {"users, after logout",
         0x11,
         1,
         false,
         {},
         {1},
         Bytes({0, 0x15}),
         {},
         1,
         "服务器已切换为脱机状态..."},
        {"users, after transfers",
         0x01,
         1,
         false,
         {},
         {2},
         Bytes({0, 0x09}),
         {},
         1,
         "服务器已切换为脱机状态..."},
        {"users, no", 0x01, 1, false, {}, {std::nullopt}, std::nullopt, {}, 1, nullptr},
        {"high bits kept",
         0x0101,
         0,
         false,
         {true},
         {},
         Bytes({1, 0x03}),
         {offlineQuestion},
         0,
         "服务器已切换为脱机状态..."},
        {"lock, yes", 0x01, 0, true, {true}, {}, Bytes({0, 0x11}), {lockQuestion}, 0, "服务器已锁定"},
        {"lock, no", 0x01, 0, true, {false}, {}, std::nullopt, {lockQuestion}, 0, nullptr},
        {"unlock asks nothing", 0x11, 0, true, {}, {}, Bytes({0, 0x01}), {}, 0, nullptr},
        {"lock needs active", 0x09, 0, true, {true}, {}, std::nullopt, {}, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Feed(*frame, true, 3, c.rows == 0 ? FullList({}) : FullList({42}));
        // The state goes in high byte first, so 0x0101 becomes {1, 1}. Feeding list and state anew
        // keeps each case independent of the one before.
        Feed(*frame, true, 2, Bytes({c.state >> 8, c.state & 0xFF}));
        // The server keeps the payloads of earlier cases, so sending is measured as growth from
        // this count.
        const std::size_t sentBefore = server.PayloadsOf(2).size();
        window.answers = c.answers;
        window.offlineChoices = c.choices;
        window.questions.clear();
        window.offlineDialogRuns = 0;
        window.lines.clear();
        if (c.lock) {
            frame->OnLockCommand();
        } else {
            frame->OnActiveCommand();
        }
        EXPECT_EQ(window.questions, c.questions);
        EXPECT_EQ(window.offlineDialogRuns, c.offlineDialogs);
        EXPECT_EQ(window.lines, (c.line ? Lines{{c.line, 0}} : Lines{}));
        if (c.sent) {
            ASSERT_TRUE(Pump([&] { return server.PayloadsOf(2).size() == sentBefore + 1; }));
            EXPECT_EQ(server.PayloadsOf(2).back(), *c.sent);
        } else {
            PumpFor(10);
            EXPECT_EQ(server.PayloadsOf(2).size(), sentBefore);
        }
        // The frame waits for the server's report instead of changing its own copy.
        EXPECT_EQ(frame->ServerState(), c.state);
    }
}
