// The interface's session against the running stand-in: logging on, the connection list, kick
// and ban, and what each misbehaviour of the server looks like in the interface.

#include "standin/SessionEndToEndFixture.h"

#include <gtest/gtest.h>

namespace {

std::vector<t_fakeline> FirstLines(const std::vector<t_fakeline>& lines, std::size_t count)
{
    // The minimum keeps the range inside the list: with 3 lines and a count of 5 all 3 come back,
    // which then compare unequal to an expected list of 5.
    return std::vector<t_fakeline>(lines.begin(), lines.begin() + std::min(count, lines.size()));
}

} // namespace

// The same four lines must appear whether or not the server asks for a password, so one expected
// list serves all cases.
TEST(SessionEndToEnd, LogsOnWithTheRightPasswordOrWithoutAChallenge)
{
    struct Case
    {
        const char* name;
        const char* passwordFile; // null: no file
        std::vector<std::string> env;
        // Stored in the options before the window is created, as the connection starts right then.
        const char* savedPassword;
    };
    const Case cases[] = {
        {"challenge, password from a file", "s3cret-admin", {}, "s3cret-admin"},
        {"challenge, Chinese password from the environment",
         nullptr,
         {"QUARROW_STANDIN_PASSWORD=管理密码"},
         "管理密码"},
        {"no password: no challenge", nullptr, {}, ""},
        {"no password: a saved one goes unused", nullptr, {}, "never-asked-for"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndToEndSession s;
        std::vector<std::string> args = QuietArgs();
        if (c.passwordFile) {
            WriteTextFile(s.folder.File("pw"), std::string(c.passwordFile) + "\n");
            args.insert(args.end(), {"--password-file", s.folder.File("pw")});
        }
        ASSERT_NO_FATAL_FAILURE(s.StartStandin(args, c.env));
        ASSERT_NO_FATAL_FAILURE(s.LogOn(c.savedPassword));
        EXPECT_EQ(s.frame->ServerState(), CMainFrame::kStateActive);
        // The whole list is compared, so an extra warning or a second attempt to connect would
        // fail the test.
        const std::vector<t_fakeline> expected = {{kVersionLine, 0}, kConnecting, kAwaitingAuth, kLoggedOn};
        EXPECT_EQ(s.window.lines, expected) << Describe(s.window.lines);
        EXPECT_FALSE(s.frame->IsReconnectArmed());
        EXPECT_EQ(s.window.trayLooks.back(), (TrayLook{TrayIcon::Yellow, TrayIcon::Yellow, 0}))
            << "logged on, active, nobody connected";
    }
}

// A fault that closes the connection must lead to an armed reconnect and a second attempt; one
// that does not must leave a working, logged-on session.
TEST(SessionEndToEnd, EachServerFaultShowsItsLinesAndEndsTheConnectionOrNot)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> fault;
        const char* passwordFile;
        const char* savedPassword;
        std::vector<t_fakeline> lines; // after "connected, waiting for authentication"
        // Selects the branch below: wait for the reconnect, or wait for the logon.
        bool closes;
        // The server closes while the interface's first requests are under way: their send may
        // find the connection gone, which the interface reports too.
        bool sendMayFail = false;
    };
    // Faults that strike before the logon completes have no logged-on line; the last three strike
    // after it. Half a message produces no error line of its own, just the closing lines.
    const Case cases[] = {
        {"wrong identifier",
         {"--fault", "protocol-id"},
         nullptr,
         "",
         {{"协议错误: 未知协议标识符 (0x51 0x53 0x58)。通常情况下是由于连接到不正确的端口所导致的。", 1}},
         true},
        {"other server version: a warning, then logged on",
         {"--fault", "server-version"},
         nullptr,
         "",
         {{"协议警告: 服务器版本不匹配: 服务器版本为 0.9.52.0，管理界面版本为 0.9.51.32", 1}, kLoggedOn},
         false},
        {"other protocol version",
         {"--fault", "protocol-version"},
         nullptr,
         "",
         {{"协议错误: 协议版本不匹配: 服务器协议版本为 0.1.12.0，管理界面协议版本为 0.1.11.0", 1}},
         true},
        {"challenge running past its payload",
         {"--fault", "bad-challenge"},
         "s3cret-admin",
         "s3cret-admin",
         {{"无效的验证数据", 1}},
         true},
        {"half a message, then the end",
         {"--fault", "drop-mid-message"},
         nullptr,
         "",
         {kLoggedOn},
         true,
         true},
        {"a length over 16 MiB",
         {"--fault", "huge-length"},
         nullptr,
         "",
         {kLoggedOn, {"协议错误: 数据长度无效 (16777216) [命令 (2:1)]", 1}},
         true},
        {"command type 3 after logging on",
         {"--fault", "garbage-after-logon"},
         nullptr,
         "",
         {kLoggedOn, {"协议错误: 未知命令类型 (3)，正在关闭连接。", 1}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndToEndSession s;
        std::vector<std::string> args = QuietArgs(c.fault);
        if (c.passwordFile) {
            WriteTextFile(s.folder.File("pw"), std::string(c.passwordFile) + "\n");
            args.insert(args.end(), {"--password-file", s.folder.File("pw")});
        }
        ASSERT_NO_FATAL_FAILURE(s.StartStandin(args));
        // LogOn would insist on the server's reply 0, which several of these faults prevent.
        s.Connect(c.savedPassword);

        std::vector<t_fakeline> expected = {{kVersionLine, 0}, kConnecting, kAwaitingAuth};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        if (c.closes) {
            // Copied before the closing lines are added, because the variant has the
            // lost-connection line between the closing line and the reconnect line.
            std::vector<t_fakeline> sendFailed = expected;
            expected.insert(expected.end(), {kConnectionClosed, kReconnectArmed});
            sendFailed.insert(sendFailed.end(), {kConnectionClosed, kConnectionLost, kReconnectArmed});
            // The reconnect line ends both accepted sequences, so once it is there either one is
            // complete.
            ASSERT_TRUE(s.Pump([&] { return s.window.Count(kReconnectArmed.text) > 0; }))
                << Describe(s.window.lines);
            // Compares the beginning of the list. For the wrong identifier that is 3 common lines,
            // 1 error and 2 closing lines, 6 in all; the variant for half a message has 3 + 1 + 3
            // = 7.
            const bool asExpected =
                FirstLines(s.window.lines, expected.size()) == expected ||
                (c.sendMayFail && FirstLines(s.window.lines, sendFailed.size()) == sendFailed);
            EXPECT_TRUE(asExpected) << Describe(s.window.lines);
            // Nothing has run since that line: the connection is gone and the retry waits.
            EXPECT_FALSE(s.frame->HasSocket());
            EXPECT_TRUE(s.frame->IsReconnectArmed());
            // The reconnect is armed and comes: the same fault again, on a new connection.
            ASSERT_TRUE(s.Pump([&] { return s.window.Count(kReconnecting.text) > 0; }))
                << Describe(s.window.lines);
            // A second armed line means the new connection failed as well. It comes quickly
            // because the fixture sets the delay to 100 ms, whatever the line's text says.
            ASSERT_TRUE(s.Pump([&] { return s.window.Count(kReconnectArmed.text) > 1; }))
                << Describe(s.window.lines);
        } else {
            // Being logged on is not enough: the state stays 0 until the server has reported it.
            ASSERT_TRUE(s.Pump([&] { return s.frame->IsLoggedOn() && s.frame->ServerState() != 0; }))
                << Describe(s.window.lines);
            // Lets a late error line or a closing connection show up before the exact comparison.
            ASSERT_NO_FATAL_FAILURE(s.Sync());
            EXPECT_EQ(s.window.lines, expected) << Describe(s.window.lines);
            EXPECT_TRUE(s.frame->HasSocket());
            EXPECT_FALSE(s.frame->IsReconnectArmed());
        }
    }
}

TEST(SessionEndToEnd, AWrongPasswordIsRetriedAndLogsOnOnceTheSavedPasswordIsRight)
{
    EndToEndSession s;
    WriteTextFile(s.folder.File("pw"), "s3cret-admin\n");
    ASSERT_NO_FATAL_FAILURE(s.StartStandin(QuietArgs({"--password-file", s.folder.File("pw")})));
    s.Connect("guessed");
    // A wrong answer ends the connection, and the sign to wait for is the armed retry, not an
    // error line.
    ASSERT_TRUE(s.Pump([&] { return s.frame->IsReconnectArmed(); })) << Describe(s.window.lines);
    EXPECT_FALSE(s.frame->HasSocket()) << "the closed connection is deleted";
    EXPECT_EQ(s.window.Count(kLoggedOn.text), 0);
    // The retry timer fires inside the message loop, which does not run between here and the next
    // Pump, so the retry is sure to find the corrected password.
    s.options->SetOptionText(COptions::LastServerPassword, "s3cret-admin");
    s.window.TakeLines();

    ASSERT_TRUE(s.Pump([&] { return s.frame->IsLoggedOn() && s.frame->ServerState() != 0; }))
        << Describe(s.window.lines);
    const std::vector<t_fakeline> expected = {kReconnecting, kAwaitingAuth, kLoggedOn};
    EXPECT_EQ(s.window.lines, expected) << Describe(s.window.lines);
    // A successful logon sets the count of attempts back to zero.
    EXPECT_EQ(s.frame->ReconnectCount(), 0);
}

TEST(SessionEndToEnd, AStalledServerLogsNothingInWhileTheKeepAliveGoesOn)
{
    EndToEndSession s;
    ASSERT_NO_FATAL_FAILURE(s.StartStandin(QuietArgs({"--fault", "stall"})));
    s.Connect("");
    ASSERT_TRUE(s.Pump([&] { return s.window.Count(kAwaitingAuth.text) > 0; })) << Describe(s.window.lines);
    for (int tick = 1; tick <= 2; ++tick) {
        // Moves the timers' clock by one whole keep-alive period, so the timer falls due without
        // real waiting.
        s.AdvanceClock(std::chrono::milliseconds(CMainFrame::kKeepAliveMs));
        // The tray refresh is the visible sign of the timer. Equality asks for one refresh per
        // period: 1 after the first step, 2 after the second.
        ASSERT_TRUE(s.Pump([&] { return s.window.trayRefreshes == tick; }));
    }
    // Give the stand-in's silence a moment to turn into anything at all.
    s.Pump([] { return false; }, 100);
    // The same three lines as right after connecting: two keep-alive periods added nothing.
    const std::vector<t_fakeline> expected = {{kVersionLine, 0}, kConnecting, kAwaitingAuth};
    EXPECT_EQ(s.window.lines, expected) << Describe(s.window.lines);
    ASSERT_TRUE(s.frame->HasSocket());
    // Still waiting for the greeting, although the connection itself is open.
    EXPECT_EQ(s.frame->Socket()->GetAdminState(), CAdminSocket::AwaitingHandshake);
    EXPECT_FALSE(s.frame->IsLoggedOn());
    EXPECT_FALSE(s.frame->IsReconnectArmed());
}

TEST(SessionEndToEnd, TheFullListShowsTheSessionsAlreadyConnected)
{
    EndToEndSession s;
    ASSERT_NO_FATAL_FAILURE(s.StartStandin(BusyArgs()));
    ASSERT_NO_FATAL_FAILURE(s.WaitForStandinSessions(4));
    ASSERT_NO_FATAL_FAILURE(s.LogOn());
    // With four sessions at most, staying two minutes, none comes or goes meanwhile: only the
    // full list can have brought them.
    ASSERT_TRUE(s.Pump([&] { return s.users.RowCount() == 4; })) << Describe(s.window.lines);
    // Both lists are sorted by ID, so the order of the rows does not matter.
    EXPECT_EQ(s.ListedIds(), s.standinIds);
    ASSERT_NO_FATAL_FAILURE(s.Sync());
    EXPECT_EQ(s.window.trayLooks.back(), (TrayLook{TrayIcon::Green, TrayIcon::Green, 0}));
    // A list the interface could not accept would be reported as a protocol error; the search
    // takes in any line containing that prefix.
    for (const auto& line : s.window.lines) {
        EXPECT_EQ(line.text.find("协议错误"), std::string::npos) << line.text;
    }
}

// The command names a session by its row, the server ends it, and both the list and the log must
// show that.
TEST(SessionEndToEnd, KickAndBanEndTheSessionTheyName)
{
    struct Case
    {
        const char* name;
        bool ban;
    };
    for (const Case c : {Case{"kick", false}, Case{"ban", true}}) {
        SCOPED_TRACE(c.name);
        EndToEndSession s;
        ASSERT_NO_FATAL_FAILURE(s.StartStandin(BusyArgs()));
        ASSERT_NO_FATAL_FAILURE(s.WaitForStandinSessions(4));
        ASSERT_NO_FATAL_FAILURE(s.LogOn());
        ASSERT_TRUE(s.Pump([&] { return s.users.RowCount() == 4; })) << Describe(s.window.lines);
        // Copied, because the row goes away with the session while its ID and address are needed
        // to the end.
        const t_connection target = *s.users.ConnectionAt(1);
        // The argument is a list of rows, here the second one. One chosen row must give exactly
        // one payload.
        const auto payloads = c.ban ? s.users.BanPayloads({1}) : s.users.KickPayloads({1});
        ASSERT_EQ(payloads.size(), 1u);
        ASSERT_TRUE(
            s.frame->SendCommand(AdminMessageId::UserControl, payloads[0].data(), payloads[0].size()));

        // RowOf gives -1 once the connection is no longer listed.
        ASSERT_TRUE(s.Pump([&] { return s.users.RowOf(target.id) == -1; })) << Describe(s.window.lines);
        char idText[16];
        // The ID is padded to six digits, so 7 becomes "(000007)". The longest 32-bit value takes
        // 13 characters with its brackets and fits the 16 bytes with its terminator.
        std::snprintf(idText, sizeof idText, "(%06d)", static_cast<int>(target.id));
        const std::string kicked = "421 Kicked by the administrator";
        ASSERT_TRUE(s.Pump([&] {
            for (const auto& line : s.window.lines) {
                // Looks for an error line that begins with the session's ID and ends with the
                // reply, whatever stands between. The length is tested first because the
                // subtraction would wrap around on a shorter line and make `compare` throw.
                if (line.type == 1 && line.text.rfind(idText, 0) == 0 && line.text.size() >= kicked.size() &&
                    line.text.compare(line.text.size() - kicked.size(), kicked.size(), kicked) == 0) {
                    return true;
                }
            }
            return false;
        })) << Describe(s.window.lines);
        // A ban works on the address: other sessions from there end too, and the server reports
        // the new filter entry. A kick must leave the filter alone.
        if (c.ban) {
            EXPECT_TRUE(s.Pump([&] {
                return s.window.Has("Added " + target.address + " to the IP filter's blocked list", 0);
            })) << Describe(s.window.lines);
            for (int row = 0; row < s.users.RowCount(); ++row) {
                EXPECT_NE(s.users.ConnectionAt(row)->address, target.address)
                    << "every session from there goes";
            }
        } else {
            EXPECT_EQ(s.window.Count("Added " + target.address + " to the IP filter's blocked list"), 0);
        }
    }
}
