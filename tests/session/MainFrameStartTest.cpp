/*
 * Checks what happens around the start and end of the main frame: the command line that stores a
 * port, the connect dialog's checks and saved servers, the first login and the destruction. The
 * command line and dialog tests work on the settings alone, without a connection. The others start
 * the frame with OnCreate against a FakeAdminServer and compare log lines, panes and received
 * messages. Each fixture test begins with settings in a fresh folder, so saved servers do not
 * carry over from one test to another.
 */
#include "FakeSession.h"
#include "session/AdminPort.h"
#include "session/ConnectDialog.h"

#include <gtest/gtest.h>

using StartFixture = SessionFixture;

TEST_F(StartFixture, AdminPortStoresOnlyAPlausibleLocalPort)
{
    using R = AdminPortResult;
    // port is the value expected in the settings afterwards: the new one when stored, otherwise
    // the 14147 set before each case.
    struct Case
    {
        const char* commandLine;
        const char* savedAddress;
        AdminPortResult result;
        std::int64_t port;
    };
    // Ports 2 to 65534 are stored, while 1 and 65535 are already refused. The port is judged
    // before the address, so port 1 with a remote address gives BadPort. The switch must be in
    // lower case, at the very start and followed by a blank. Reading the number stops at the first
    // other character, so "21x" counts as 21, and the address must match exactly: a trailing blank
    // makes it not local.
    const Case cases[] = {
        {"/adminport 21", "127.0.0.1", R::Stored, 21},
        {"/adminport 2", "127.0.0.1", R::Stored, 2},
        {"/adminport 65534", "127.0.0.1", R::Stored, 65534},
        {"/adminport 1", "127.0.0.1", R::BadPort, 14147},
        {"/adminport 65535", "127.0.0.1", R::BadPort, 14147},
        {"/adminport 0", "127.0.0.1", R::BadPort, 14147},
        {"/adminport 99999", "127.0.0.1", R::BadPort, 14147},
        {"/adminport abc", "127.0.0.1", R::BadPort, 14147},
        {"/adminport ", "127.0.0.1", R::BadPort, 14147},
        {"/adminport 1", "192.168.1.5", R::BadPort, 14147},
        {"/adminport  21x", "127.0.0.1", R::Stored, 21},
        {"/adminport 21", "192.168.1.5", R::NotLocalServer, 14147},
        {"/adminport 21", "127.0.0.1 ", R::NotLocalServer, 14147},
        {"/ADMINPORT 21", "127.0.0.1", R::NotThisMode, 14147},
        {"/AdminPort 21", "127.0.0.1", R::NotThisMode, 14147},
        {"/adminport", "127.0.0.1", R::NotThisMode, 14147},
        {"/adminport21", "127.0.0.1", R::NotThisMode, 14147},
        {" /adminport 21", "127.0.0.1", R::NotThisMode, 14147},
        {"", "127.0.0.1", R::NotThisMode, 14147},
    };
    for (const auto& c : cases) {
        options->SetOptionText(COptions::LastServerAddress, c.savedAddress);
        // Reset for every case, or a port stored by an earlier case would hide a wrong result.
        options->SetOptionNumber(COptions::LastServerPort, 14147);
        EXPECT_EQ(HandleAdminPortCommandLine(c.commandLine, *options), c.result) << c.commandLine;
        EXPECT_EQ(options->GetOptionNumber(COptions::LastServerPort), c.port) << c.commandLine;
    }
    // The port is written through to the file, ready for the next start.
    options->SetOptionText(COptions::LastServerAddress, "127.0.0.1");
    ASSERT_EQ(HandleAdminPortCommandLine("/adminport 21", *options), R::Stored);
    // A second object on the same files reads what is on disk, not what the first holds in memory.
    COptions reread(options->SettingsFile(), options->PasswordKeyFile());
    EXPECT_EQ(reread.GetOptionNumber(COptions::LastServerPort), 21);
}

// The program name is left out. Two separate arguments and one argument containing a blank give
// the same text, so quoting in the shell makes no difference.
TEST(JoinCommandLine, JoinsTheArgumentsWithSingleBlanks)
{
    const char* twoArgs[] = {"quarrow", "/adminport", "21"};
    EXPECT_EQ(JoinCommandLine(3, twoArgs), "/adminport 21");
    const char* oneArg[] = {"quarrow", "/adminport 21"};
    EXPECT_EQ(JoinCommandLine(2, oneArg), "/adminport 21");
    const char* none[] = {"quarrow"};
    EXPECT_EQ(JoinCommandLine(1, none), "");
}

TEST_F(StartFixture, ConnectDialogChecksAddressBeforePort)
{
    struct Case
    {
        const char* address;
        const char* port;
        // nullopt means that the input is accepted.
        std::optional<CConnectDialog::Field> failing;
    };
    // The first case has both fields wrong and expects Address, which proves the order of the
    // checks. The port cases sit on both sides of the limits: 0 and 65536 fail, 1 and 65535 pass.
    const Case cases[] = {
        {"", "0", CConnectDialog::Field::Address},
        {"", "21", CConnectDialog::Field::Address},
        {"host", "0", CConnectDialog::Field::Port},
        {"host", "65536", CConnectDialog::Field::Port},
        {"host", "", CConnectDialog::Field::Port},
        {"host", "-1", CConnectDialog::Field::Port},
        {"host", "1", std::nullopt},
        {"host", "65535", std::nullopt},
        {"::1", "14147", std::nullopt},
    };
    for (const auto& c : cases) {
        CConnectDialog dialog(*options);
        dialog.fields.address = c.address;
        dialog.fields.port = c.port;
        const auto failure = dialog.Check();
        // An ASSERT, because the lines below dereference c.failing, which is only valid when both
        // sides agree that there is a failure.
        ASSERT_EQ(failure.has_value(), c.failing.has_value()) << c.address << ":" << c.port;
        if (failure) {
            EXPECT_EQ(failure->field, *c.failing);
            EXPECT_EQ(failure->message, *c.failing == CConnectDialog::Field::Address
                                            ? "请输入服务器地址。"
                                            : "请为服务器输入一个在 1 - 65535 之间的端口。");
        }
    }
}

TEST_F(StartFixture, ConnectDialogLoadsAndStoresAllFourValues)
{
    SaveServer(2100, "old secret", false);
    CConnectDialog dialog(*options);
    EXPECT_EQ(dialog.fields.address, "127.0.0.1");
    EXPECT_EQ(dialog.fields.port, "2100");
    EXPECT_EQ(dialog.fields.password, "old secret");
    EXPECT_FALSE(dialog.fields.alwaysUseLastServer);

    // Port 0 makes Confirm fail although the other values are usable.
    dialog.fields = {"ftp.example.org", "0", "new", true, "", false, {}, {}};
    EXPECT_TRUE(dialog.Confirm().has_value());
    EXPECT_EQ(options->GetOptionText(COptions::LastServerAddress), "127.0.0.1"); // refused: nothing stored

    dialog.fields.port = "990";
    // An empty result means accepted and stored. The port is text in the dialog but a number in
    // the settings.
    EXPECT_FALSE(dialog.Confirm().has_value());
    EXPECT_EQ(options->GetOptionText(COptions::LastServerAddress), "ftp.example.org");
    EXPECT_EQ(options->GetOptionNumber(COptions::LastServerPort), 990);
    EXPECT_EQ(options->GetOptionText(COptions::LastServerPassword), "new");
    EXPECT_EQ(options->GetOptionNumber(COptions::AlwaysUseLastServer), 1);
}

TEST_F(StartFixture, ConnectDialogSavesServersMostRecentFirstAndPicksThem)
{
    {
        // The block ends the dialog's life, so the next one has to load its values from the
        // settings, as when the user opens it again.
        CConnectDialog dialog(*options);
        EXPECT_TRUE(dialog.saved.empty());
        dialog.fields = {"127.0.0.1", "14147", "local secret", false, "本机", false, {}, {}};
        ASSERT_FALSE(dialog.Confirm().has_value());
    }
    {
        CConnectDialog dialog(*options);
        EXPECT_EQ(dialog.fields.name, "本机"); // the last server keeps its name
        // Without a name the label falls back to address and port alone, as checked below.
        dialog.fields = {"10.0.0.5", "21", "office secret", false, "", false, {}, {}};
        ASSERT_FALSE(dialog.Confirm().has_value());
    }
    CConnectDialog dialog(*options);
    ASSERT_EQ(dialog.saved.size(), 2U);
    EXPECT_EQ(CConnectDialog::Label(dialog.saved[0]), "10.0.0.5:21");
    EXPECT_EQ(CConnectDialog::Label(dialog.saved[1]), "本机 (127.0.0.1:14147)");
    // Index 1 is the server saved first, since the newest entry stands at 0.
    dialog.Pick(1);
    EXPECT_EQ(dialog.fields.address, "127.0.0.1");
    EXPECT_EQ(dialog.fields.port, "14147");
    EXPECT_EQ(dialog.fields.password, "local secret");
    EXPECT_EQ(dialog.fields.name, "本机");
    dialog.Pick(7); // beyond the list: nothing changes
    EXPECT_EQ(dialog.fields.address, "127.0.0.1");
    ASSERT_FALSE(dialog.Confirm().has_value());
    EXPECT_EQ(options->GetOptionText(COptions::LastServerPassword), "local secret");
    const std::vector<t_serverlogin> saved = options->SavedServers();
    // Confirming a server that is already saved moves it to the front instead of adding it again,
    // so there are still two.
    ASSERT_EQ(saved.size(), 2U);
    EXPECT_EQ(saved[0].name, "本机");
}

TEST_F(StartFixture, AlwaysUseLastServerConnectsWithoutTheDialog)
{
    FakeAdminServer server("s3cret");
    LogOn(server, "s3cret");
    EXPECT_EQ(window.connectDialogRuns, 0);
    EXPECT_TRUE(server.LoginAccepted());
    const std::vector<t_fakeline> expected = {{"Quarrow Server v0.9.33 beta", 0},
                                              {"正在连接到服务器...", 0},
                                              {"已连接，正在等待验证", 0},
                                              {"已登录", 0}};
    // Compares the complete log, so an additional line would fail the test as well.
    EXPECT_EQ(window.lines, expected);
    // Asked for the state (no payload) and the whole connection list.
    EXPECT_EQ(server.PayloadsOf(2), std::vector<std::string>{""});
    // One message holding a single zero byte. LogOn waits for this request only, so checking ID 2
    // without another wait relies on that one having been sent earlier.
    EXPECT_EQ(server.PayloadsOf(3), std::vector<std::string>{Bytes({0})});
    EXPECT_EQ(window.panes[StatusPane::BytesSent], "已发送 0 字节");
    EXPECT_EQ(window.panes[StatusPane::BytesReceived], "已接收 0 字节");
    EXPECT_EQ(window.panes[StatusPane::SendSpeed], "0 字节/秒");
    EXPECT_EQ(window.panes[StatusPane::ReceiveSpeed], "0 字节/秒");
}

TEST_F(StartFixture, WithoutAlwaysTheDialogDecides)
{
    FakeAdminServer server("pw");
    // The saved port is not the fake server's, so a login can succeed only with the values entered
    // in the dialog later.
    SaveServer(1, "", false);
    window.connectDialog = [](CConnectDialog&) { return false; };
    frame->OnCreate("v");
    EXPECT_EQ(window.connectDialogRuns, 1);
    EXPECT_FALSE(frame->HasSocket());
    // Cancelling at the start must not even announce a connection attempt.
    EXPECT_EQ(window.Count("正在连接到服务器..."), 0);

    // The connect command with the user's values: stored, then used.
    window.connectDialog = [&](CConnectDialog& dialog) {
        // The port is known only at run time, so the script fills it in as text, the way a user
        // would type it.
        dialog.fields.port = std::to_string(server.Port());
        dialog.fields.password = "pw";
        return !dialog.Confirm().has_value();
    };
    frame->OnConnectCommand();
    EXPECT_TRUE(Pump([&] { return frame->IsLoggedOn() && server.LoginAccepted(); }));
    EXPECT_EQ(options->GetOptionNumber(COptions::LastServerPort), server.Port());
}

TEST_F(StartFixture, PasswordNeverReachesTheLog)
{
    FakeAdminServer server("right");
    SaveServer(server.Port(), "wrong-password-text");
    frame->OnCreate("v");
    // Waits for the retry line as well, so that the messages about the refusal are in the log
    // before it is searched.
    ASSERT_TRUE(Pump([&] { return server.LoginRefused() && window.Count("在 5 秒后尝试重新连接") == 1; }));
    for (const auto& line : window.lines) {
        EXPECT_EQ(line.text.find("wrong-password-text"), std::string::npos) << line.text;
    }
}

TEST_F(StartFixture, DestructionSavesTheSortChoiceAndClosesWithoutReconnect)
{
    FakeAdminServer server("pw");
    LogOn(server, "pw");
    // Saved as a single number on destruction: 17, or 0x11, for column 1 with a second argument of
    // 1.
    users.SetSortColumn(1, 1);
    frame->OnDestroy();
    EXPECT_EQ(options->GetOptionNumber(COptions::UserSorting), 17);
    EXPECT_FALSE(frame->HasSocket());
    // The connection is closed and logged as usual, but no reconnect may outlive the frame's
    // destruction.
    EXPECT_FALSE(frame->IsReconnectArmed());
    EXPECT_TRUE(window.Has("与服务器的连接被关闭。", 1));
}
