// The connection list's filter rule, its time texts and the sessions' connect times.
#include "UsersListFixture.h"
#include "views/ConnectionFilter.h"
#include "views/SessionTimes.h"

namespace {

// Fills both account fields the way the list shows them: account stays empty without a login,
// while accountText holds the placeholder the user sees.
t_connection session(std::string account, std::string address, std::string logical, std::string physical)
{
    t_connection c;
    c.account = account;
    c.accountText = account.empty() ? "(未登录)" : account;
    c.address = std::move(address);
    c.logicalFile = std::move(logical);
    c.physicalFile = std::move(physical);
    return c;
}

// The event of a new connection: ID, address and port, with no account yet.
Payload connected(std::int32_t id, const std::string& address, std::uint32_t port)
{
    return Payload().U8(1).U8(0).Le32(static_cast<std::uint32_t>(id)).Text(address).Le32(port);
}

// A full list holding one session that has neither logged in nor started a transfer.
Payload fullList(std::int32_t id, const std::string& address, std::uint32_t port)
{
    return Payload()
        .U8(0)
        .Be16(1)
        .Le32(static_cast<std::uint32_t>(id))
        .Text(address)
        .Le32(port)
        .Text("")
        .U8(0);
}

} // namespace

TEST(ConnectionFilterTest, MatchesAccountAddressOrShownFile)
{
    // The two file names share no folder or name, so a match tells which of them was searched.
    const t_connection c = session("Alice", "192.168.1.20", "/pub/报告.PDF", "/srv/ftp/hidden.bin");
    const t_connection anonymous = session("", "10.0.0.1", "", "");
    struct Case
    {
        const char* text;
        bool physical;
        bool matches;
    } cases[] = {
        {"", false, true},        {"alice", false, true},   {"LIC", false, true},
        {"168.1.2", false, true}, {"报告", false, true},    {"report.pdf", false, false},
        {"pdf", false, true},     {"hidden", false, false}, {"hidden", true, true},
        {"pub", true, false},     {"bob", false, false},    {"192.168.1.200", false, false},
    };
    for (const Case& test : cases) {
        CConnectionFilter filter;
        filter.SetText(test.text);
        EXPECT_EQ(filter.Matches(c, test.physical), test.matches)
            << test.text << " physical " << test.physical;
    }
    CConnectionFilter filter;
    // The filter searches the shown account text, so the placeholder finds sessions that have not
    // logged in.
    filter.SetText("未登录");
    EXPECT_TRUE(filter.Matches(anonymous, false));
    EXPECT_FALSE(filter.Matches(c, false));
    EXPECT_EQ(filter.Text(), "未登录");
}

TEST(SessionTimesTest, DurationAndTimeLeft)
{
    EXPECT_EQ(DurationText(0), "0:00:00");
    EXPECT_EQ(DurationText(59), "0:00:59");
    EXPECT_EQ(DurationText(3661), "1:01:01");
    // A duration keeps counting hours past a day, and a negative one shows as zero.
    EXPECT_EQ(DurationText(100 * 3600), "100:00:00");
    EXPECT_EQ(DurationText(-5), "0:00:00");

    t_connection c;
    c.transferMode = 2;
    c.hasProgress = true;
    c.shownTotal = 1000;
    c.shownOffset = 400;
    c.shownSpeed = 100;
    // 1000 - 400 = 600 bytes at 100 per second leave 6 seconds.
    EXPECT_EQ(SecondsLeft(c), 6);
    EXPECT_EQ(TimeLeftText(c), "0:00:06");
    c.shownSpeed = 7; // rounded up: 600 / 7 = 85.7
    EXPECT_EQ(SecondsLeft(c), 86);
    c.shownOffset = 1000;
    EXPECT_EQ(SecondsLeft(c), 0);
    EXPECT_EQ(TimeLeftText(c), "0:00:00");

    // Long estimates in days and hours, and an end to their width.
    c.shownOffset = 0;
    c.shownSpeed = 1;
    // At one byte per second the total equals the seconds left. The clock form ends one second
    // before 100 hours, and 100 hours read as 4 days and 4 hours.
    c.shownTotal = 100 * 3600 - 1;
    EXPECT_EQ(TimeLeftText(c), "99:59:59");
    c.shownTotal = 100 * 3600;
    EXPECT_EQ(TimeLeftText(c), "4 天 4 小时");
    c.shownTotal = 100LL * 24 * 3600 - 1;
    EXPECT_EQ(TimeLeftText(c), "99 天 23 小时");
    c.shownTotal = 100LL * 24 * 3600;
    EXPECT_EQ(TimeLeftText(c), "> 99 天");
    // The largest total checks that rounding up does not overflow.
    c.shownTotal = INT64_MAX;
    EXPECT_EQ(TimeLeftText(c), "> 99 天");

    struct Unknown
    {
        std::uint8_t mode;
        bool progress;
        std::int64_t total;
        // One reason per row for having no estimate: no transfer, no progress, an unknown total of
        // -1, and a speed of 0, which cannot be divided by.
        std::uint32_t speed;
    } unknown[] = {{0, true, 1000, 100}, {2, false, 1000, 100}, {2, true, -1, 100}, {2, true, 1000, 0}};
    for (const Unknown& u : unknown) {
        t_connection t;
        t.transferMode = u.mode;
        t.hasProgress = u.progress;
        t.shownTotal = u.total;
        t.shownOffset = 10;
        t.shownSpeed = u.speed;
        // -1 marks an unknown time, as 0 already means finished. It shows as an empty text instead
        // of 0:00:00.
        EXPECT_EQ(SecondsLeft(t), -1);
        EXPECT_EQ(TimeLeftText(t), "");
    }
}

TEST_F(UsersListTest, SessionsKeepTheTimeTheyConnected)
{
    std::int64_t now = 1'000'000;
    // The clock reads the local variable by reference, so adding to now moves the list's time
    // without waiting.
    list.SetClock([&now] { return now; });
    ASSERT_TRUE(Parse(connected(1, "10.0.0.1", 2000)));
    now += 30;
    ASSERT_TRUE(Parse(connected(2, "10.0.0.2", 2001)));
    now += 30;
    ASSERT_TRUE(Parse(Payload().U8(1).U8(1).Le32(1).Text("alice"))); // logging in keeps the time
    EXPECT_EQ(list.ConnectionAt(list.RowOf(1))->connectedAt, 1'000'000);
    EXPECT_EQ(list.ConnectionAt(list.RowOf(2))->connectedAt, 1'000'030);
    EXPECT_EQ(list.Now(), 1'000'060);

    // A full list after a new login keeps the time of a session it lists again...
    now += 100;
    // The session is recognised by its ID together with its address, so it keeps 1000000 although
    // the clock is at 1000160.
    ASSERT_TRUE(Parse(fullList(1, "10.0.0.1", 2000)));
    EXPECT_EQ(list.ConnectionAt(list.RowOf(1))->connectedAt, 1'000'000);
    // ...but not of another session that got the same ID.
    ASSERT_TRUE(Parse(fullList(1, "10.0.0.9", 2000)));
    // The address differs, so this is a new session and gets the current time: 1000000 + 30 + 30 +
    // 100.
    EXPECT_EQ(list.ConnectionAt(list.RowOf(1))->connectedAt, 1'000'160);
}
