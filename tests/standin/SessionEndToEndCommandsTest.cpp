// The session commands against the running stand-in: the settings and accounts exchanges through
// dialogs that edit the real blocks, and the active, offline and lock commands.

#include "standin/SessionEndToEndFixture.h"

#include <gtest/gtest.h>

namespace {

const t_fakeline kRetrievingSettings{"正在检索设置，请稍等...", 0};
const t_fakeline kSettingsRetrieved{"成功检索设置", 0};
const t_fakeline kSendingSettings{"正在发送设置，请稍等...", 0};
const t_fakeline kSettingsSent{"成功发送设置", 0};
const t_fakeline kSettingsRefused{"无法更改设置", 1};
const t_fakeline kRetrievingAccounts{"正在检索帐户设置，请稍等...", 0};
const t_fakeline kAccountsRetrieved{"成功检索帐户设置", 0};
const t_fakeline kSendingAccounts{"正在发送帐户设置，请稍等...", 0};
const t_fakeline kAccountsSent{"成功发送帐户设置", 0};
const t_fakeline kAccountsRefused{"无法更改帐户设置", 1};

// The questions are plain pointers so that a step can hold null where no question may be asked.
const char* kLockQuestion = "你真的想要锁定该服务器吗? 锁定后服务器将不会允许任何新的连接。";
const char* kOfflineQuestion = "你真的想要使该服务器切换到脱机状态吗?";
const t_fakeline kGoingOffline{"服务器已切换为脱机状态...", 0};
const t_fakeline kLocked{"服务器已锁定", 0};

// Yellow is the look of an active server with nobody connected, green of one with sessions, red of
// one that is offline. The two looks with differing icons belong to states 0x11 (locked, nobody
// connected) and 0x05 (going offline with sessions left).
constexpr TrayLook kYellow{TrayIcon::Yellow, TrayIcon::Yellow, 0};
constexpr TrayLook kRed{TrayIcon::Red, TrayIcon::Red, 0};
constexpr TrayLook kGreen{TrayIcon::Green, TrayIcon::Green, 0};
constexpr TrayLook kLockedIdle{TrayIcon::Yellow, TrayIcon::Red, 500};
constexpr TrayLook kOfflineBusy{TrayIcon::Green, TrayIcon::Red, 500};

// Turns settings into the bytes that would go on the wire, so two values can be compared across
// everything the codec writes. A failed build gives an empty vector.
std::vector<std::uint8_t> Block(const CServerSettings& settings)
{
    return BuildFrom(settings).value_or(std::vector<std::uint8_t>{});
}

std::vector<std::uint8_t> Block(const Accounts& accounts)
{
    return BuildFrom(accounts).value_or(std::vector<std::uint8_t>{});
}

// Runs one exchange started by `command` and waits until its dialog has come and gone and
// `lines` lines were shown.
bool RunExchange(EndToEndSession& s, void (CMainFrame::*command)(), std::size_t lines)
{
    // Drops the lines of logging on or of an earlier exchange, so the count below and the caller's
    // comparison see this exchange alone.
    s.window.TakeLines();
    (s.frame.get()->*command)();
    // Both conditions must hold at once. Surplus lines still satisfy `>=` and are left for the
    // caller's exact comparison; after Pump's 5000 ms the result is false.
    return s.Pump([&] { return s.frame->PendingDialog() == 0 && s.window.lines.size() >= lines; });
}

// A dialog that only looks and is cancelled.
template <class Data> t_blockscript<Data> LookOnly()
{
    // An `edit` returning false makes ShowModal report Cancel, and the empty `mangle` is skipped.
    // ParseBlock has by then filled the window's `seen` value, which is what the caller is after.
    return {[](Data&) { return false; }, {}};
}

} // namespace

// Each case makes two exchanges on one connection: the first plays the edit, the second fetches
// the settings again to learn what the server kept.
TEST(SessionEndToEnd, SettingsEditedInTheDialogAreSentAndComeBackChanged)
{
    struct Case
    {
        const char* name;
        // What the edit script returns: true for OK, false for Cancel.
        bool ok;
        bool cutShort;
        std::vector<t_fakeline> lines;
        // Whether the second fetch must show the edit. It differs from `ok` because a refused
        // block was confirmed in the dialog and still changes nothing.
        bool kept;
    };
    const Case cases[] = {
        {"OK: sent and kept",
         true,
         false,
         {kRetrievingSettings, kSettingsRetrieved, kSendingSettings, kSettingsSent},
         true},
        {"OK, but a block cut short: refused",
         true,
         true,
         {kRetrievingSettings, kSettingsRetrieved, kSendingSettings, kSettingsRefused},
         false},
        {"Cancel: nothing sent", false, false, {kRetrievingSettings, kSettingsRetrieved}, false},
    };
    // A line break and multi-byte characters make the round trip sensitive to lengths counted in
    // characters or to altered line ends.
    const std::string welcome = "欢迎光临\r\n第二行";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndToEndSession s;
        ASSERT_NO_FATAL_FAILURE(s.StartStandin(QuietArgs()));
        ASSERT_NO_FATAL_FAILURE(s.LogOn());
        // The script runs later, inside Pump, and refers to `c` and `welcome`; both are declared
        // outside the session and outlive it.
        s.window.settingsScript.edit = [&](CServerSettings& settings) {
            settings.SetSettingText(Setting::WelcomeMessage, welcome);
            settings.SetSettingNumber(Setting::MaxUserCount, 7);
            settings.SetSettingText(Setting::AdminPassword, "*"); // the password stays as it is
            // The edits are made even when the answer is Cancel, so that case shows that changes
            // in the dialog's own copy are dropped.
            return c.ok;
        };
        if (c.cutShort) {
            // Runs after the interface has built the block successfully, so a block of 101 bytes
            // leaves as 50 and the refusal is the server's. That is why the sending line still
            // comes first.
            s.window.settingsScript.mangle = [](std::vector<std::uint8_t>& block) {
                block.resize(block.size() / 2);
            };
        }
        ASSERT_TRUE(RunExchange(s, &CMainFrame::OnSettingsCommand, c.lines.size()))
            << Describe(s.window.lines);
        EXPECT_EQ(s.window.lines, c.lines) << Describe(s.window.lines);
        // Must be copied now, as the next exchange overwrites `seenSettings`. It holds the block
        // as parsed, before the script edited it.
        const CServerSettings before = s.window.seenSettings;
        // If the server started out with this very text, a kept edit and a dropped one would look
        // the same.
        ASSERT_NE(before.GetSettingText(Setting::WelcomeMessage), welcome);

        // Fetching again shows what the server keeps now; nothing else arrived in between.
        s.window.settingsScript = LookOnly<CServerSettings>();
        ASSERT_TRUE(RunExchange(s, &CMainFrame::OnSettingsCommand, 2)) << Describe(s.window.lines);
        EXPECT_EQ(s.window.lines, (std::vector<t_fakeline>{kRetrievingSettings, kSettingsRetrieved}))
            << Describe(s.window.lines);
        // Builds the expectation from what the server sent first. The password needs no
        // counterpart here, since the edit left it as it was.
        CServerSettings expected = before;
        if (c.kept) {
            expected.SetSettingText(Setting::WelcomeMessage, welcome);
            expected.SetSettingNumber(Setting::MaxUserCount, 7);
        }
        // Comparing whole blocks also catches a change to a setting that the script did not touch.
        EXPECT_EQ(Block(s.window.seenSettings), Block(expected));
        EXPECT_EQ(s.window.seenSettings.GetSettingText(Setting::WelcomeMessage),
                  expected.GetSettingText(Setting::WelcomeMessage));
        // One dialog per exchange, in the cancelled case too.
        EXPECT_EQ(s.window.createdKinds,
                  (std::vector<DataDialogKind>{DataDialogKind::Settings, DataDialogKind::Settings}));
        // A refused block must not cost the connection.
        EXPECT_TRUE(s.frame->IsLoggedOn());
    }
}

// The edit goes in through the users dialog and is read back through the groups dialog, so the
// test also shows that both work on the same accounts.
TEST(SessionEndToEnd, AccountsEditedInTheUsersDialogAreSentAndSeenByTheGroupsDialog)
{
    struct Case
    {
        const char* name;
        bool ok;
        // Null makes the edit reuse the first user's name, which is the duplicate the server has
        // to refuse.
        const char* newUser;
        std::vector<t_fakeline> lines;
        bool kept;
    };
    const Case cases[] = {
        {"OK: sent and kept",
         true,
         "carol",
         {kRetrievingAccounts, kAccountsRetrieved, kSendingAccounts, kAccountsSent},
         true},
        {"OK, but a name taken twice: refused",
         true,
         nullptr,
         {kRetrievingAccounts, kAccountsRetrieved, kSendingAccounts, kAccountsRefused},
         false},
        {"Cancel: nothing sent", false, "carol", {kRetrievingAccounts, kAccountsRetrieved}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndToEndSession s;
        ASSERT_NO_FATAL_FAILURE(s.StartStandin(QuietArgs()));
        ASSERT_NO_FATAL_FAILURE(s.LogOn());
        // Shared by the dialog script and by the expected value below, so the two cannot drift
        // apart. It changes an existing user and appends a new one.
        auto edit = [&](Accounts& accounts) {
            // Keeps `users[0]` valid; an empty list is reported by the assertion after the
            // exchange.
            if (accounts.users.empty()) {
                return;
            }
            accounts.users[0].description = "描述 changed by the administrator";
            t_user added;
            // Without a new name, the first user's name once more.
            added.userName = c.newUser ? c.newUser : accounts.users[0].userName;
            t_sharedfolder home;
            home.path = "/srv/ftp/carol";
            home.isHome = 1;
            home.readFiles = 1;
            added.folders.push_back(home);
            accounts.users.push_back(added);
        };
        // Wraps the edit because the script must also answer OK or Cancel.
        s.window.accountsScript.edit = [&](Accounts& accounts) {
            edit(accounts);
            return c.ok;
        };
        ASSERT_TRUE(RunExchange(s, &CMainFrame::OnUsersCommand, c.lines.size())) << Describe(s.window.lines);
        EXPECT_EQ(s.window.lines, c.lines) << Describe(s.window.lines);
        const Accounts before = s.window.seenAccounts;
        // With no users the edit would do nothing, and the comparisons below would prove nothing.
        ASSERT_FALSE(before.users.empty());

        s.window.accountsScript = LookOnly<Accounts>();
        ASSERT_TRUE(RunExchange(s, &CMainFrame::OnGroupsCommand, 2)) << Describe(s.window.lines);
        EXPECT_EQ(s.window.lines, (std::vector<t_fakeline>{kRetrievingAccounts, kAccountsRetrieved}))
            << Describe(s.window.lines);
        Accounts expected = before;
        if (c.kept) {
            edit(expected);
        }
        EXPECT_EQ(Block(s.window.seenAccounts), Block(expected));
        // One more user than before when kept, the same number otherwise.
        EXPECT_EQ(s.window.seenAccounts.users.size(), expected.users.size());
        EXPECT_EQ(s.window.createdKinds,
                  (std::vector<DataDialogKind>{DataDialogKind::Users, DataDialogKind::Groups}));
    }
}

// The commands follow one another without running the message loop, so no reply can be handled
// between them and the first exchange is still pending.
TEST(SessionEndToEnd, ASecondRequestWhileAnExchangeIsPendingOnlyBeeps)
{
    EndToEndSession s;
    ASSERT_NO_FATAL_FAILURE(s.StartStandin(QuietArgs()));
    ASSERT_NO_FATAL_FAILURE(s.LogOn());
    s.window.settingsScript = LookOnly<CServerSettings>();
    s.window.TakeLines();
    s.frame->OnSettingsCommand();
    // One request of the other kind and one of the same kind: a pending exchange blocks both.
    s.frame->OnUsersCommand();
    s.frame->OnSettingsCommand();
    ASSERT_TRUE(s.Pump([&] { return s.frame->PendingDialog() == 0 && s.window.lines.size() >= 2; }));
    // Had a blocked command been sent after all, its reply would be in by now and would show in
    // the lines or dialogs.
    s.Sync();
    EXPECT_EQ(s.window.beeps, 2);
    EXPECT_EQ(s.window.lines, (std::vector<t_fakeline>{kRetrievingSettings, kSettingsRetrieved}))
        << Describe(s.window.lines);
    EXPECT_EQ(s.window.createdKinds, std::vector<DataDialogKind>{DataDialogKind::Settings});
}

// The steps share one session, and each starts from the state the step before it left, so their
// order matters.
TEST(SessionEndToEnd, ActiveAndLockCommandsTakeTheStateTheServerReportsBack)
{
    struct Step
    {
        const char* name;
        void (CMainFrame::*command)();
        // The answer on offer if a question comes; where `question` is null it must go unused.
        bool yes;
        const char* question; // null: none asked
        std::optional<t_fakeline> line;
        // Bit 0x01 is active and 0x10 is locked. Locking takes 0x01 to 0x11, going offline from
        // there leaves 0x10, and going active again restores 0x11.
        std::uint16_t state;
        TrayLook look;
    };
    const Step steps[] = {
        {"lock, yes", &CMainFrame::OnLockCommand, true, kLockQuestion, kLocked, 0x11, kLockedIdle},
        {"unlock needs no question", &CMainFrame::OnLockCommand, false, nullptr, std::nullopt, 0x01, kYellow},
        {"lock, no", &CMainFrame::OnLockCommand, false, kLockQuestion, std::nullopt, 0x01, kYellow},
        {"offline, yes", &CMainFrame::OnActiveCommand, true, kOfflineQuestion, kGoingOffline, 0x00, kRed},
        {"lock while offline does nothing", &CMainFrame::OnLockCommand, true, nullptr, std::nullopt, 0x00,
         kRed},
        {"active needs no question", &CMainFrame::OnActiveCommand, true, nullptr, std::nullopt, 0x01,
         kYellow},
        {"offline, no", &CMainFrame::OnActiveCommand, false, kOfflineQuestion, std::nullopt, 0x01, kYellow},
        {"lock again", &CMainFrame::OnLockCommand, true, kLockQuestion, kLocked, 0x11, kLockedIdle},
        {"offline keeps the lock", &CMainFrame::OnActiveCommand, true, kOfflineQuestion, kGoingOffline, 0x10,
         kRed},
        {"active keeps the lock", &CMainFrame::OnActiveCommand, true, nullptr, std::nullopt, 0x11,
         kLockedIdle},
    };
    EndToEndSession s;
    ASSERT_NO_FATAL_FAILURE(s.StartStandin(QuietArgs()));
    ASSERT_NO_FATAL_FAILURE(s.LogOn());
    ASSERT_EQ(s.frame->ServerState(), 0x01);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        s.window.TakeLines();
        s.window.questions.clear();
        // Replaces the whole queue, so an answer left over from a step without a question cannot
        // serve the next one.
        s.window.answers = {step.yes};
        (s.frame.get()->*step.command)();
        // The new state comes from the server's reply, not from the command call. Syncing also
        // covers steps where nothing may happen, which offer no event to wait for.
        ASSERT_NO_FATAL_FAILURE(s.Sync());
        EXPECT_EQ(s.window.questions,
                  step.question ? std::vector<std::string>{step.question} : std::vector<std::string>{});
        EXPECT_EQ(s.window.lines, step.line ? std::vector<t_fakeline>{*step.line} : std::vector<t_fakeline>{})
            << Describe(s.window.lines);
        EXPECT_EQ(s.frame->ServerState(), step.state);
        EXPECT_EQ(s.window.trayLooks.back(), step.look);
        EXPECT_EQ(s.window.offlineDialogRuns, 0) << "nobody is connected";
    }
}

// With sessions connected, the command opens a dialog with a choice in place of the yes-or-no
// question.
TEST(SessionEndToEnd, GoingOfflineWithSessionsAsksHowAndTheServerActsOnIt)
{
    struct Case
    {
        const char* name;
        // Empty when the user declines.
        std::optional<int> choice;
        // 0x05 is 0x04 on top of the active bit 0x01: the server is waiting for its users to
        // leave, so the four rows stay.
        std::uint16_t state;
        int rows;
        TrayLook look;
    };
    const Case cases[] = {
        {"at once: every session goes", 0, 0x00, 0, kRed},
        {"once the users have left: they stay", 1, 0x05, 4, kOfflineBusy},
        {"no: nothing changes", std::nullopt, 0x01, 4, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndToEndSession s;
        ASSERT_NO_FATAL_FAILURE(s.StartStandin(BusyArgs()));
        ASSERT_NO_FATAL_FAILURE(s.WaitForStandinSessions(4));
        ASSERT_NO_FATAL_FAILURE(s.LogOn());
        // The rows must be listed before the command, since with nobody connected the plain
        // question is asked instead.
        ASSERT_TRUE(s.Pump([&] { return s.users.RowCount() == 4; })) << Describe(s.window.lines);
        s.window.TakeLines();
        s.window.offlineChoices = {c.choice};
        s.frame->OnActiveCommand();
        // Checked without running the loop: the dialog runs inside the command call itself.
        EXPECT_EQ(s.window.offlineDialogRuns, 1);
        EXPECT_TRUE(s.window.questions.empty());

        ASSERT_TRUE(s.Pump([&] { return s.frame->ServerState() == c.state && s.users.RowCount() == c.rows; }))
            << "state " << s.frame->ServerState() << ", rows " << s.users.RowCount();
        // When the user declines, the wait above is satisfied at once; the sync gives an unwanted
        // change time to arrive before the values are checked again.
        ASSERT_NO_FATAL_FAILURE(s.Sync());
        EXPECT_EQ(s.frame->ServerState(), c.state);
        EXPECT_EQ(s.users.RowCount(), c.rows);
        EXPECT_EQ(s.window.trayLooks.back(), c.look);
        EXPECT_EQ(s.window.Count(kGoingOffline.text), c.choice ? 1 : 0);
    }
}
