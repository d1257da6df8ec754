#include "UsersListFixture.h"
#include "views/ConnectionTexts.h"
#include "views/SessionSnapshot.h"

namespace {

class UsersListProgressTest : public UsersListTest
{
protected:
    // The sizes are 2000, unknown and 0, so one row can show a percentage and two cannot.
    void SetUp() override
    {
        UsersListTest::SetUp();
        ASSERT_TRUE(Parse(FullList({
            Record(10, "a", "x", {0x41, "/p10", "/l10", std::nullopt, 2000}),
            Record(20, "b", "y", {0x01, "/p20", "/l20", std::nullopt, std::nullopt}),
            Record(30, "c", "z", {0x62, "/p30", "/l30", 0, 0}),
        })));
    }
};

TEST_F(UsersListProgressTest, ProgressTextsWithAndWithoutSize)
{
    // Within the first second the speed is the whole offset: 1234567 / 1048576 is about 1.18,
    // shown as 1.2 MB.
    ASSERT_TRUE(Parse(Progress({{10, 1000}, {20, 1234567}, {30, 512}})));
    EXPECT_EQ(Cell(10, kColumnProgress), "1,000 字节 (50.0%)");
    EXPECT_EQ(Cell(20, kColumnProgress), "1,234,567 字节") << "size unknown";
    EXPECT_EQ(Cell(30, kColumnProgress), "512 字节") << "a size of 0 has no percentage";
    EXPECT_EQ(Cell(10, kColumnSpeed), "1000.0 字节/秒");
    EXPECT_EQ(Cell(20, kColumnSpeed), "1.2 MB/秒");
}

TEST_F(UsersListProgressTest, EntriesOutOfOrderOrUnknownAreRefusedFromThereOn)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::int32_t, std::int64_t>> entries;
        bool result;
        std::vector<std::string> progress; // rows 10, 20, 30
    };
    const Case cases[] = {
        {"ascending", {{10, 1}, {20, 2}, {30, 3}}, true, {"1 字节 (0.1%)", "2 字节", "3 字节"}},
        {"gaps are fine", {{10, 1}, {30, 3}}, true, {"1 字节 (0.1%)", "", "3 字节"}},
        {"descending", {{20, 2}, {10, 1}, {30, 3}}, false, {"", "2 字节", ""}},
        {"unknown id", {{10, 1}, {15, 9}, {30, 3}}, false, {"1 字节 (0.1%)", "", ""}},
        {"beyond the last id", {{30, 3}, {40, 4}}, false, {"", "", "3 字节"}},
        {"same id twice", {{20, 2}, {20, 5}}, true, {"", "5 字节", ""}},
    };
    for (const Case& c : cases) {
        // Parsing the full list again empties the progress texts, so no case sees what an earlier
        // one left. Entries apply one by one: in "descending" 20 is stored, 10 makes Parse return
        // false, and 30 is not reached.
        SetUp();
        EXPECT_EQ(Parse(Progress(c.entries)), c.result) << c.name;
        EXPECT_EQ((std::vector<std::string>{Cell(10, kColumnProgress), Cell(20, kColumnProgress),
                                            Cell(30, kColumnProgress)}),
                  c.progress)
            << c.name;
    }
}

TEST_F(UsersListProgressTest, TrailingBytesOfAnIncompleteEntryAreIgnored)
{
    Payload p = Progress({{20, 7}});
    p.U8(1).U8(2).U8(3);
    EXPECT_TRUE(Parse(p));
    EXPECT_EQ(Cell(20, kColumnProgress), "7 字节");
    // An event without entries is two bytes long, so the four added below just reach the minimum.
    EXPECT_FALSE(Parse(Progress({}))) << "every event has at least six bytes";
    EXPECT_TRUE(Parse(Progress({}).Le32(0))) << "six bytes, no whole entry";
}

TEST_F(UsersListProgressTest, SpeedFollowsTheBytesOfEachSecond)
{
    ASSERT_TRUE(Parse(Progress({{20, 300}})));
    EXPECT_EQ(list.SpeedOf(20), 300u);
    list.OnSpeedTimer();
    ASSERT_TRUE(Parse(Progress({{20, 400}})));
    EXPECT_EQ(list.SpeedOf(20), 200u) << "(300 + 100) / 2";
    EXPECT_EQ(Cell(20, kColumnSpeed), "200.0 字节/秒");

    // Idle seconds lower the value; the text waits for the next progress entry.
    list.OnSpeedTimer();
    list.OnSpeedTimer();
    EXPECT_EQ(list.SpeedOf(20), 133u) << "400 / 3";
    EXPECT_EQ(Cell(20, kColumnSpeed), "200.0 字节/秒");
    ASSERT_TRUE(Parse(Progress({{20, 400}})));
    EXPECT_EQ(Cell(20, kColumnSpeed), "100.0 字节/秒") << "400 / 4";
}

// The ticks reach a session's window when it is next touched; the speed then is what ticking
// every second would have given, however many seconds passed, and seconds without a transfer
// do not count.
TEST_F(UsersListProgressTest, SecondsWithoutBytesCountAsIfTickedEachSecond)
{
    for (const int seconds : {0, 1, 2, 9, 10, 11, 19, 20, 21, 22, 29, 30, 47}) {
        SetUp();
        CSpeedRing ring;
        std::uint32_t expected = ring.Add(300);
        ASSERT_TRUE(Parse(Progress({{20, 300}})));
        for (int s = 0; s < seconds; ++s) {
            list.OnSpeedTimer();
            expected = ring.Tick(expected);
        }
        expected = ring.Add(400);
        ASSERT_TRUE(Parse(Progress({{20, 700}})));
        EXPECT_EQ(list.SpeedOf(20), expected) << seconds << " seconds";
        list.OnSpeedTimer();
        list.OnSpeedTimer();
        EXPECT_EQ(list.SpeedOf(20), ring.Tick(ring.Tick(expected))) << seconds << " seconds, then two";
    }

    // A transfer that ends and starts again later: the seconds between do not move its window.
    SetUp();
    ASSERT_TRUE(Parse(Progress({{20, 300}})));
    ASSERT_TRUE(Parse(TransferEvent(20, Transfer{})));
    for (int s = 0; s < 5; ++s) {
        list.OnSpeedTimer();
    }
    ASSERT_TRUE(Parse(TransferEvent(20, Transfer{0x01, "/p", "/l", std::nullopt, std::nullopt})));
    ASSERT_TRUE(Parse(Progress({{20, 100}})));
    EXPECT_EQ(list.SpeedOf(20), 100u) << "a fresh window: the first second holds the 100 bytes";
}

TEST_F(UsersListProgressTest, OffsetDifferenceWrapsAt32Bits)
{
    ASSERT_TRUE(Parse(Progress({{20, 0xFFFFFFF0LL}})));
    list.OnSpeedTimer();
    list.OnSpeedTimer();
    list.OnSpeedTimer(); // slots: 0xFFFFFFF0, 0, 0, now 0
    ASSERT_TRUE(Parse(Progress({{20, 0x100000010LL}})));
    EXPECT_EQ(list.SpeedOf(20), (0xFFFFFFF0u + 0x20u) / 4) << "sum wraps too";
}

TEST_F(UsersListProgressTest, TransferChangeKeepsProgressAndEndClearsIt)
{
    ASSERT_TRUE(Parse(Progress({{10, 500}})));
    ASSERT_TRUE(Parse(TransferEvent(10, {0x43, "/q", "/r", std::nullopt, 10000})));
    // 25% is still 500 of the old size 2000; the next entry is measured against 10000.
    EXPECT_EQ(Cell(10, kColumnProgress), "500 字节 (25.0%)") << "texts stay until the next entry";
    ASSERT_TRUE(Parse(Progress({{10, 5000}})));
    EXPECT_EQ(Cell(10, kColumnProgress), "5,000 字节 (50.0%)");
}

TEST_F(UsersListProgressTest, TextsAreBuiltOncePerEntryAndOnlyWhenShown)
{
    ASSERT_TRUE(Parse(Progress({{10, 1}, {20, 2}, {30, 3}})));
    EXPECT_EQ(list.TextFormatCount(), 0u);
    for (int pass = 0; pass < 3; ++pass) {
        Cell(10, kColumnProgress);
        Cell(10, kColumnSpeed);
    }
    // One formatting yields both the progress and the speed text of row 10. Rows 20 and 30 were
    // never asked for, so they add nothing.
    EXPECT_EQ(list.TextFormatCount(), 1u);
}

TEST(ConnectionTexts, SpeedUnits)
{
    // A unit holds up to and including 1024 of itself; the next one starts just above, which is
    // why 1024 stays in bytes and 1025 does not.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "0.0 字节/秒"},
        {1024, "1024.0 字节/秒"},
        {1025, "1.0 KB/秒"},
        {1536, "1.5 KB/秒"},
        {1048576, "1024.0 KB/秒"},
        {1048577, "1.0 MB/秒"},
        {4294967295u, "4096.0 MB/秒"},
    };
    for (auto [speed, text] : cases) {
        EXPECT_EQ(SpeedText(speed), text) << speed;
    }
}

TEST(ConnectionTexts, IdsAndProgress)
{
    SetThousandsSeparator(",");
    EXPECT_EQ(ConnectionIdText(42), "000042");
    EXPECT_EQ(ConnectionIdText(1234567), "1234567");
    // The minus sign counts toward the width of six.
    EXPECT_EQ(ConnectionIdText(-5), "-00005");
    EXPECT_EQ(ProgressText(1, 3), "1 字节 (33.3%)");
    EXPECT_EQ(ProgressText(3000000000LL, 3000000000LL), "3,000,000,000 字节 (100.0%)");
    EXPECT_EQ(ProgressText(10, -1), "10 字节");
    EXPECT_EQ(ProgressText(10, 0), "10 字节");
}

TEST(SpeedRing, AveragesOverTheLastTenSeconds)
{
    CSpeedRing ring;
    std::uint32_t speed = ring.Add(100);
    EXPECT_EQ(speed, 100u);
    // Fills slots 1 to 9. With all ten in use the ring has not wrapped yet; the following Tick
    // does that and returns the cursor to slot 0.
    for (int second = 1; second < 10; ++second) {
        speed = ring.Tick(speed);
        speed = ring.Add(100);
    }
    EXPECT_EQ(speed, 100u);
    EXPECT_FALSE(ring.Wrapped());
    speed = ring.Tick(speed);
    EXPECT_TRUE(ring.Wrapped());
    EXPECT_EQ(ring.Cursor(), 0);
    // The old 100 in slot 0 is gone, leaving nine slots of 100 plus the new 1000: 1900 / 10 = 190.
    EXPECT_EQ(ring.Add(1000), (900u + 1000u) / 10) << "slot 0 was reused; ten slots count";
    ring.Reset();
    EXPECT_EQ(ring.Add(7), 7u);
}

} // namespace

namespace {

// A snapshot of the list (the shell tool's sessions) shows progress as soon as the full list has
// come; speed and time left only once a progress entry measured them, as the list's own cells.
TEST_F(UsersListProgressTest, SnapshotShowsTheListedProgressAndMeasuredSpeedOnly)
{
    ASSERT_TRUE(Parse(FullList({
        Record(10, "a", "x", {0x63, "/p10", "/l10", 500, 2000}),
        Record(20, "b", "y", {0x01, "/p20", "/l20", std::nullopt, std::nullopt}),
        Record(30, "c", "z"),
    })));
    const auto snapshot = [this](std::int32_t id) { return SnapshotOf(*list.ConnectionAt(list.RowOf(id))); };
    EXPECT_EQ(snapshot(10).progressText, "500 字节 (25.0%)");
    EXPECT_FALSE(snapshot(10).speed.has_value()) << "one offset measures no speed";
    EXPECT_EQ(snapshot(10).speedText, "");
    EXPECT_EQ(snapshot(10).secondsLeft, -1);
    EXPECT_EQ(snapshot(20).progressText, "0 字节");
    EXPECT_EQ(snapshot(30).progressText, "");

    ASSERT_TRUE(Parse(Progress({{10, 1000}})));
    const t_sessionsnapshot measured = snapshot(10);
    EXPECT_EQ(measured.progressText, Cell(10, kColumnProgress));
    EXPECT_EQ(measured.speed, std::optional<std::uint32_t>(500));
    EXPECT_EQ(measured.speedText, Cell(10, kColumnSpeed));
    EXPECT_EQ(measured.secondsLeft, 2);
    EXPECT_EQ(measured.timeLeftText, "0:00:02");
}

} // namespace
