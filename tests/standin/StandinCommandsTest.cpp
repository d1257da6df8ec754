// Every command an interface sends, answered by a running stand-in.

#include "standin/StandinTestSupport.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr int kState = 2;
constexpr int kUserControl = 3;
constexpr int kSettings = 5;
constexpr int kAccounts = 6;

// A test calls StartStandin first, since the other helpers need a client that is logged on. The
// temporary folder belongs to the fixture and so outlasts a Restart.
class StandinCommands : public ::testing::Test
{
protected:
    void StartStandin(std::vector<std::string> args)
    {
        // Keeps the state in the test's own folder and not in the user's. The option is added only
        // when the test has not turned the state file off, because the two exclude each other.
        if (std::find(args.begin(), args.end(), "--no-state-file") == args.end()) {
            args.insert(args.end(), {"--state-file", folder.File("state")});
        }
        ASSERT_TRUE(standin.Start(args)) << standin.StartError();
        ASSERT_TRUE(client.Connect(standin.Port()));
        ASSERT_TRUE(client.LogOn(""));
    }

    void TearDown() override
    {
        client.Disconnect();
        ExpectCleanExit(standin);
    }

    // The new process gets the same state file, as the folder has not changed, so it must load
    // what the first one saved. It always comes back with quiet arguments, even after a busy
    // start, and the test must not have used --no-state-file.
    void Restart()
    {
        client.Disconnect();
        ASSERT_EQ(standin.Stop(), 0);
        StartStandin(QuietArgs());
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. Without a
    // reply the test is marked as failed and the caller gets settings that were never filled in.
    CServerSettings FetchSettings()
    {
        CServerSettings settings;
        auto block = client.Request(kSettings);
        EXPECT_TRUE(block);
        EXPECT_TRUE(block && ParseSettings(*block, settings));
        return settings;
    }

    Accounts FetchAccounts()
    {
        Accounts accounts;
        auto block = client.Request(kAccounts);
        EXPECT_TRUE(block);
        EXPECT_TRUE(block && ParseAccounts(*block, accounts));
        return accounts;
    }

    // Requests full lists until one holds at least one connection.
    CUsersListCtrl& WaitForSessions()
    {
        // Tries up to 100 times with 20 ms between, so about two seconds plus the time for the
        // requests. A list that already has rows is returned as it is, without a new request.
        for (int attempt = 0; attempt < 100 && list.RowCount() == 0; ++attempt) {
            // A single zero byte asks for the full list.
            auto payload = client.Request(kUserControl, std::string(1, '\0'));
            EXPECT_TRUE(payload && ApplyUserControl(list, *payload));
            if (list.RowCount() == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        EXPECT_GT(list.RowCount(), 0);
        return list;
    }

    std::optional<RawMessage> WaitForDisconnect(std::int32_t id)
    {
        // The event is the bytes 1 and 2 followed by the ID in little-endian order: ID 5 gives 01
        // 02 05 00 00 00.
        const std::string event = std::string("\x01\x02", 2) + LE32Bytes(static_cast<std::uint32_t>(id));
        return client.WaitFor(
            [&](const RawMessage& m) { return m.type == 2 && m.id == 3 && m.payload == event; });
    }

    TempFolder folder;
    StandinProcess standin;
    RawAdminClient client;
    CUsersListCtrl list;
};

} // namespace

TEST_F(StandinCommands, FreshStateHasAllSettingsAndTwoUsersWithFolders)
{
    StartStandin(QuietArgs());
    CServerSettings settings = FetchSettings();
    EXPECT_EQ(settings.GetSettingText(Setting::ServerPorts), "21");
    EXPECT_EQ(settings.GetSettingNumber(Setting::AdminPort), 14147);
    EXPECT_EQ(settings.GetSettingText(Setting::AdminPassword), "") << "the password is never sent";
    EXPECT_EQ(settings.GetSettingText(Setting::IpBindings), "*");
    // The block carries every setting in its table kind: it rebuilds byte for byte.
    auto block = client.Request(kSettings);
    ASSERT_TRUE(block);
    // Comparing the bytes also catches a setting that was missing or had the wrong kind, which
    // reading single values could miss.
    EXPECT_EQ(BuildSettings(settings), *block);

    Accounts accounts = FetchAccounts();
    ASSERT_EQ(accounts.groups.size(), 1u);
    ASSERT_EQ(accounts.users.size(), 2u);
    for (const t_user& user : accounts.users) {
        EXPECT_FALSE(user.folders.empty()) << user.userName;
        EXPECT_EQ(user.password.size(), 32u) << "kept as a digest";
    }
}

TEST_F(StandinCommands, SettingsAndAccountsSentAreKeptAcrossARestart)
{
    StartStandin(QuietArgs());
    CServerSettings settings = FetchSettings();
    settings.SetSettingText(Setting::ServerPorts, "21 2121");
    settings.SetSettingNumber(Setting::MaxUserCount, 25);
    settings.SetSettingText(Setting::WelcomeMessage, "欢迎\r\nsecond line");
    // The block always carries a password field; "*" stands for leaving the password as it is.
    settings.SetSettingText(Setting::AdminPassword, "*");
    CSpeedLimit rule;
    rule.speed = 300;
    rule.weekdays = CSpeedLimit::kAllWeekdays;
    settings.DownloadRules().push_back(rule);
    EXPECT_EQ(client.Request(kSettings, BuildSettings(settings)), std::string(1, '\0'));

    Accounts accounts = FetchAccounts();
    accounts.users[0].description = "changed by the test";
    t_user carol;
    carol.userName = "carol";
    t_sharedfolder home;
    home.path = "/srv/ftp/carol";
    home.isHome = 1;
    home.readFiles = 1;
    carol.folders.push_back(home);
    accounts.users.push_back(carol);
    EXPECT_EQ(client.Request(kAccounts, BuildAccounts(accounts)), std::string(1, '\0'));

    // Fetched again and not taken from what was sent, because the two differ: the password went
    // out as "*" and comes back empty.
    const CServerSettings before = FetchSettings();
    EXPECT_EQ(before.GetSettingText(Setting::WelcomeMessage), "欢迎\r\nsecond line");
    EXPECT_EQ(before.GetSettingText(Setting::AdminPassword), "")
        << "\"*\" keeps the password and is not echoed";
    ASSERT_EQ(before.DownloadRules().size(), 1u);

    // Written by replacing the whole file: no temporary is left, and only the owner may read it.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        files.push_back(entry.path().filename().string());
    }
    // Exactly one name is allowed, so a leftover temporary file would fail the comparison.
    EXPECT_EQ(files, std::vector<std::string>{"state"});
    EXPECT_EQ(std::filesystem::status(folder.File("state")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    Restart();
    CServerSettings after = FetchSettings();
    for (const Setting n : kAllSettings) {
        // Each setting is read as text and as number, so the loop need not know which kind it is.
        EXPECT_EQ(after.GetSettingText(n), before.GetSettingText(n)) << ToNumber(n);
        EXPECT_EQ(after.GetSettingNumber(n), before.GetSettingNumber(n)) << ToNumber(n);
    }
    EXPECT_EQ(after.DownloadRules(), before.DownloadRules());
    Accounts reloaded = FetchAccounts();
    EXPECT_EQ(reloaded.groups, accounts.groups);
    // Compared with the accounts that were sent, so this covers both the storing and the reload,
    // including the new user and the folder.
    EXPECT_EQ(reloaded.users, accounts.users);
}

TEST_F(StandinCommands, MalformedBlocksAreRefusedAndChangeNothing)
{
    StartStandin(QuietArgs());
    const auto settingsBefore = client.Request(kSettings);
    const auto accountsBefore = client.Request(kAccounts);
    ASSERT_TRUE(settingsBefore && accountsBefore);

    Accounts duplicate;
    ASSERT_TRUE(ParseAccounts(*accountsBefore, duplicate));
    // A second user made from the first, with only the name changed. The block is well formed, so
    // the refusal has to come from the check of the names.
    duplicate.users.push_back(duplicate.users[0]);
    duplicate.users.back().userName = "ALICE";
    // A text setting sent as a number.
    std::string wrongKind = *settingsBefore;
    // Byte 2 is the kind of the first setting; the two bytes before it stay as they were.
    wrongKind[2] = '\x01';

    struct Case
    {
        int id;
        std::string block;
    };
    // Lengths are given because a literal with a zero byte would otherwise end there:
    // std::string("\x00\x3B") is empty. The blocks are cut short, have a wrong kind or contain a
    // user twice.
    const Case cases[] = {
        {kSettings, std::string("\x00\x3B", 2)},
        {kSettings, settingsBefore->substr(0, settingsBefore->size() - 1)},
        {kSettings, wrongKind},
        {kAccounts, std::string(1, '\0')},
        {kAccounts, std::string("\x00\x01\x00", 3)},
        {kAccounts, BuildAccounts(duplicate)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(client.Request(c.id, c.block), std::string(1, '\1')) << c.id;
    }
    // The raw blocks are compared, so a block that was applied in part before being refused would
    // be noticed.
    EXPECT_EQ(client.Request(kSettings), settingsBefore);
    EXPECT_EQ(client.Request(kAccounts), accountsBefore);
}

TEST_F(StandinCommands, StateWordRequestsWithoutSessions)
{
    StartStandin(QuietArgs({"--no-state-file"}));
    EXPECT_EQ(client.Request(kState), StateBytes(0x0001));
    struct Case
    {
        std::uint16_t requested;
        std::uint16_t reported;
    };
    // With nobody connected every "going offline" is over at once.
    const Case cases[] = {
        {0x0011, 0x0011}, {0x0001, 0x0001}, {0x0003, 0x0000}, {0x0001, 0x0001}, {0x0005, 0x0000},
        {0x0011, 0x0011}, {0x0019, 0x0010}, {0x0001, 0x0001}, {0x0000, 0x0000}, {0x0013, 0x0010},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(client.Request(kState, StateBytes(c.requested)), StateBytes(c.reported)) << c.requested;
        // Asked again without a request, to show that the state was kept and not just echoed in
        // the reply.
        EXPECT_EQ(client.Request(kState), StateBytes(c.reported)) << c.requested;
    }
}

TEST_F(StandinCommands, StateChangesReachEveryInterface)
{
    StartStandin(QuietArgs({"--no-state-file"}));
    RawAdminClient second;
    ASSERT_TRUE(second.Connect(standin.Port()));
    ASSERT_TRUE(second.LogOn(""));
    EXPECT_EQ(client.Request(kState, StateBytes(0x0011)), StateBytes(0x0011));
    // The second client sent no state command, so this message can only have been pushed to it.
    auto status = second.WaitFor(2, kState);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->payload, StateBytes(0x0011));
}

TEST_F(StandinCommands, GoingOfflineWithSessions)
{
    StartStandin(BusyArgs({"--no-state-file"}));
    // Needed first: with nobody connected, 0x0005 would settle to 0x0000 at once and the next
    // check would fail.
    WaitForSessions();
    // Once the users have left: they stay for now, and no new one comes.
    EXPECT_EQ(client.Request(kState, StateBytes(0x0005)), StateBytes(0x0005));
    // At once: every session is disconnected before the new state is reported.
    EXPECT_EQ(client.Request(kState, StateBytes(0x0003)), StateBytes(0x0000));
    auto full = client.Request(kUserControl, std::string(1, '\0'));
    ASSERT_TRUE(full);
    // Three zero bytes are a full list without connections.
    EXPECT_EQ(*full, std::string("\x00\x00\x00", 3));
}

TEST_F(StandinCommands, KickEndsTheSession)
{
    StartStandin(BusyArgs({"--no-state-file"}));
    const std::int32_t id = WaitForSessions().ConnectionAt(0)->id;
    // Action 2 kicks; the ban test uses 3.
    ASSERT_TRUE(client.SendCommand(kUserControl, KickOrBan(2, id)));
    EXPECT_TRUE(WaitForDisconnect(id));
    auto full = client.Request(kUserControl, std::string(1, '\0'));
    ASSERT_TRUE(full);
    // A new list, because the fixture's own still holds the kicked session.
    CUsersListCtrl after;
    ASSERT_TRUE(ApplyUserControl(after, *full));
    EXPECT_EQ(after.RowOf(id), -1);

    // An unknown ID is reported, and the connection stays usable.
    ASSERT_TRUE(client.SendCommand(kUserControl, KickOrBan(2, 999999)));
    auto line = client.WaitFor(2, 1);
    ASSERT_TRUE(line);
    // The literal is split because a hex escape takes in all hex digits after it, and the C of
    // "Connection" would become part of the number.
    EXPECT_EQ(line->payload, "\x01"
                             "Connection 999999 not found");
    EXPECT_EQ(client.Request(8), "");
}

TEST_F(StandinCommands, BanPutsTheAddressOnTheBlockedListAndKeepsIt)
{
    StartStandin(BusyArgs());
    const t_connection* session = WaitForSessions().ConnectionAt(0);
    // ID and address are copied while the row is there; the pointer refers to the list's own
    // entry.
    const std::int32_t id = session->id;
    const std::string address = session->address;
    ASSERT_TRUE(client.SendCommand(kUserControl, KickOrBan(3, id)));
    EXPECT_TRUE(WaitForDisconnect(id));
    const std::string blocked = FetchSettings().GetSettingText(Setting::IpFilterDisallowed);
    // The blocked list was empty before, so after the ban it holds this address and nothing else.
    EXPECT_EQ(blocked, address);

    Restart();
    EXPECT_EQ(FetchSettings().GetSettingText(Setting::IpFilterDisallowed), address);
}

// Does not use the fixture, which would add --state-file and so hide the default location.
TEST(StandinStateFile, DefaultsToTheUsersStateFolder)
{
    TempFolder home;
    StandinProcess standin;
    ASSERT_TRUE(standin.Start(QuietArgs(), {"XDG_STATE_HOME=" + home.Path()})) << standin.StartError();
    const std::string state = home.File("quarrow-server-standin/state");
    // With a start position of 0, rfind matches only at the beginning, so this tests what the file
    // starts with.
    EXPECT_EQ(ReadTextFile(state).rfind("quarrow-server-standin state 1\n", 0), 0u);
    ExpectCleanExit(standin);
}

TEST_F(StandinCommands, BlockedListAndUserLimitApplyToNewSessions)
{
    StartStandin(BusyArgs({"--no-state-file"}));
    CServerSettings settings = FetchSettings();
    settings.SetSettingText(Setting::AdminPassword, "*");
    // Every address the simulated clients come from, in three filter forms.
    settings.SetSettingText(Setting::IpFilterDisallowed,
                            "192.0.2.*\n198.51.100.0-198.51.100.255  203.0.113.0/255.255.255.0");
    ASSERT_EQ(client.Request(kSettings, BuildSettings(settings)), std::string(1, '\0'));
    // Going offline drops the sessions that came in before the filter was set. Back online,
    // whatever appears must have passed the new filter.
    ASSERT_EQ(client.Request(kState, StateBytes(0x0003)), StateBytes(0x0000));
    ASSERT_EQ(client.Request(kState, StateBytes(0x0001)), StateBytes(0x0001));
    auto refused = client.WaitFor([](const RawMessage& m) {
        return m.type == 2 && m.id == 1 && m.payload.find("refused") != std::string::npos;
    });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->payload[0], '\x01');
    // A refused client must not show up in the list either.
    EXPECT_EQ(client.Request(kUserControl, std::string(1, '\0')), std::string("\x00\x00\x00", 3));

    settings.SetSettingText(Setting::IpFilterDisallowed, "");
    settings.SetSettingNumber(Setting::MaxUserCount, 1);
    ASSERT_EQ(client.Request(kSettings, BuildSettings(settings)), std::string(1, '\0'));
    // The fixture's list has not been used in this test, so it is empty and this really waits for
    // the first session.
    WaitForSessions();
    // Leaves time for more clients to arrive. Without the pause a count of 1 might only mean that
    // the second one had not come yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto full = client.Request(kUserControl, std::string(1, '\0'));
    ASSERT_TRUE(full);
    CUsersListCtrl limited;
    ASSERT_TRUE(ApplyUserControl(limited, *full));
    EXPECT_EQ(limited.RowCount(), 1);
}

// A change to the connection list that came before the list itself named sessions the interface
// had not been told of ("协议错误: 无效的数据" right after "已登录"): list changes start with the
// list.
TEST_F(StandinCommands, ListChangesComeOnlyAfterTheList)
{
    StartStandin(BusyArgs({"--no-state-file"}));
    // Sessions come and go while this interface has not asked for the list yet.
    const auto early =
        client.WaitFor([](const RawMessage& m) { return m.type == 2 && m.id == kUserControl; }, 1000);
    EXPECT_FALSE(early) << "a list change before the list";
    CUsersListCtrl listed;
    // This request is what makes the changes start, and its reply is the base they apply to.
    auto full = client.Request(kUserControl, std::string(1, '\0'));
    ASSERT_TRUE(full);
    ASSERT_TRUE(ApplyUserControl(listed, *full));
    // From now on every change applies to what the list holds.
    int applied = 0;
    // Five changes in a row must apply, each to the list as the one before left it; a single lost
    // change could make a later one fail.
    while (applied < 5) {
        const auto change =
            client.WaitFor([](const RawMessage& m) { return m.type == 2 && m.id == kUserControl; }, 5000);
        ASSERT_TRUE(change);
        EXPECT_TRUE(ApplyUserControl(listed, change->payload)) << applied;
        ++applied;
    }
}
