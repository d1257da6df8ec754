/*
 * Checks a speed limit rule both as a fixed 13-byte record and as a condition on a moment in time.
 * The record holds two bytes of speed, two of year, then month, day, three bytes for each of the
 * two times and the weekday mask. It has no flags: zeros stand for an absent date or time, and
 * Decode sets the flags from that. The activity tests build rules in memory and end with the
 * search for the first match in a list.
 */
#include "accounts/SpeedLimit.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Encode(const CSpeedLimit& rule)
{
    // The spare last byte acts as a guard: if it still holds 0xEE after the call, Encode stayed
    // within its size. It is removed before the bytes are returned.
    Bytes out(CSpeedLimit::kEncodedSize + 1, 0xEE);
    std::uint8_t* end = rule.Encode(out.data());
    // EXPECT is used because the ASSERT macros cannot appear in a function that returns a value.
    EXPECT_EQ(end, out.data() + CSpeedLimit::kEncodedSize);
    EXPECT_EQ(out.back(), 0xEE) << "wrote past the rule";
    out.pop_back();
    return out;
}

t_ruletime At(int dayOfWeek, int h, int m, int s)
{
    t_ruletime t;
    t.year = 2024;
    t.month = 5;
    // Sunday is 0 but falls at the end of this week: (0 + 6) % 7 = 6 gives the 19th, while Monday
    // gives 0 and the 13th. Date and weekday therefore agree for 0 to 6.
    t.day = 13 + (dayOfWeek + 6) % 7; // 2024-05-13 is a Monday
    t.dayOfWeek = dayOfWeek;
    t.hour = h;
    t.minute = m;
    t.second = s;
    return t;
}

CSpeedLimit EveryDay()
{
    CSpeedLimit rule;
    rule.weekdays = CSpeedLimit::kAllWeekdays;
    return rule;
}

} // namespace

TEST(SpeedLimitWire, PlainRuleEncodesAsSpeedAndWeekdaysOnly)
{
    CSpeedLimit rule = EveryDay();
    // The speed of a new rule is 10, hence 0x00 0x0A; the nine zeros are the absent date and
    // times.
    EXPECT_EQ(Encode(rule), (Bytes{0x00, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F}));
}

TEST(SpeedLimitWire, EncodesEnabledPartsBigEndianAndZerosDisabledOnes)
{
    CSpeedLimit rule;
    rule.speed = 0x1234;
    rule.dateEnabled = 1;
    rule.date = {2024, 12, 31};
    rule.fromEnabled = 1;
    rule.fromTime = {22, 30, 15};
    rule.toEnabled = 0;
    rule.toTime = {6, 7, 8}; // kept in memory, not sent
    rule.weekdays = 0x05;
    // The high byte comes first: 0x1234 gives 0x12 0x34, and 2024 is 0x07E8.
    EXPECT_EQ(Encode(rule), (Bytes{0x12, 0x34, 0x07, 0xE8, 12, 31, 22, 30, 15, 0, 0, 0, 0x05}));
}

TEST(SpeedLimitWire, SpeedOutsideSixteenBitsIsPinnedNotWrapped)
{
    // Cutting 65536 to sixteen bits would give 0 and -5 would give 65531. Pinning keeps a very
    // high limit high and a negative one at 0.
    const std::pair<int, Bytes> cases[] = {
        {65535, {0xFF, 0xFF}}, {65536, {0xFF, 0xFF}}, {1000000000, {0xFF, 0xFF}}, {-5, {0x00, 0x00}}};
    for (const auto& [speed, head] : cases) {
        CSpeedLimit rule = EveryDay();
        rule.speed = speed;
        Bytes bytes = Encode(rule);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 2), head) << speed;
    }
}

TEST(SpeedLimitWire, DecodesWhatWasEncoded)
{
    CSpeedLimit rule;
    rule.speed = 65535;
    rule.dateEnabled = 1;
    rule.date = {1900, 1, 1};
    rule.fromEnabled = 1;
    rule.fromTime = {0, 0, 1};
    rule.toEnabled = 1;
    rule.toTime = {23, 59, 59};
    rule.weekdays = 0xFF; // all eight bits survive
    Bytes bytes = Encode(rule);
    CSpeedLimit back;
    // Decode returns the position just after the rule, from which a caller can go on reading, and
    // null when it refuses the input.
    ASSERT_EQ(back.Decode(bytes.data(), bytes.size()), bytes.data() + 13);
    EXPECT_EQ(back, rule);
}

TEST(SpeedLimitWire, MidnightTimeReadsBackAsNoTime)
{
    CSpeedLimit rule = EveryDay();
    rule.fromEnabled = 1;
    rule.fromTime = {0, 0, 0};
    // An enabled midnight is sent as the same three zeros as a disabled time, so Decode cannot
    // tell them apart and clears the flag.
    Bytes bytes = Encode(rule);
    CSpeedLimit back;
    ASSERT_NE(back.Decode(bytes.data(), bytes.size()), nullptr);
    EXPECT_EQ(back.fromEnabled, 0);
}

TEST(SpeedLimitWire, DecodeRejectsShortInputAndOutOfRangeParts)
{
    // A rule for 15 June 2024 from 08:00:00 to 17:00:00. It has to decode first, so that each case
    // below can fail only through the part it patches.
    const Bytes good{0, 10, 0x07, 0xE8, 6, 15, 8, 0, 0, 17, 0, 0, 0x7F};
    CSpeedLimit rule;
    ASSERT_NE(rule.Decode(good.data(), good.size()), nullptr);
    EXPECT_EQ(rule.Decode(good.data(), 12), nullptr);
    EXPECT_EQ(rule.Decode(nullptr, 0), nullptr);

    struct Case
    {
        const char* what;
        // The first byte to overwrite. A year takes two bytes: 1899 is 0x076B and 3001 is 0x0BB9.
        std::size_t offset;
        Bytes value;
    };
    // A zero month or day is refused because the year is set; only a date of zeros throughout
    // counts as absent.
    const Case bad[] = {
        {"year 1899", 2, {0x07, 0x6B}},
        {"year 3001", 2, {0x0B, 0xB9}},
        {"month 0", 4, {0}},
        {"month 13", 4, {13}},
        {"day 0", 5, {0}},
        {"day 32", 5, {32}},
        {"from hour 24", 6, {24}},
        {"from minute 60", 7, {60}},
        {"from second 60", 8, {60}},
        {"to hour 24", 9, {24}},
        {"to minute 60", 10, {60}},
        {"to second 60", 11, {60}},
    };
    for (const Case& c : bad) {
        Bytes bytes = good;
        std::copy(c.value.begin(), c.value.end(), bytes.begin() + c.offset);
        CSpeedLimit r;
        EXPECT_EQ(r.Decode(bytes.data(), bytes.size()), nullptr) << c.what;
    }
}

TEST(SpeedLimitWire, DateAndTimeRangeBoundsDecode)
{
    // The bounds themselves are valid: 0x076C is 1900 and 0x0BB8 is 3000. The last row has no
    // date, and its end time is one second away from being read as absent.
    const Bytes cases[] = {
        {0, 1, 0x07, 0x6C, 1, 1, 0, 0, 0, 0, 0, 0, 0},   // 1900-01-01
        {0, 1, 0x0B, 0xB8, 12, 31, 0, 0, 0, 0, 0, 0, 0}, // 3000-12-31
        {0, 1, 0, 0, 0, 0, 23, 59, 59, 0, 0, 1, 0},      // from 23:59:59, to 00:00:01
    };
    for (const Bytes& bytes : cases) {
        CSpeedLimit rule;
        EXPECT_NE(rule.Decode(bytes.data(), bytes.size()), nullptr);
    }
    CSpeedLimit rule;
    rule.Decode(cases[1].data(), 13);
    EXPECT_EQ(rule.dateEnabled, 1);
    EXPECT_EQ(rule.date, (CSpeedLimit::t_date{3000, 12, 31}));
}

TEST(SpeedLimitActivity, WindowOverMidnightIncludesBothEnds)
{
    // The start is later than the end, so the window wraps: a time matches at or after 22:00:00,
    // or at or before 06:00:00. Noon meets neither condition.
    CSpeedLimit rule = EveryDay();
    rule.fromEnabled = rule.toEnabled = 1;
    rule.fromTime = {22, 0, 0};
    rule.toTime = {6, 0, 0};
    const std::tuple<int, int, int, bool> cases[] = {
        {23, 30, 0, true}, {5, 59, 59, true}, {6, 0, 1, false}, {21, 59, 59, false},
        {22, 0, 0, true},  {6, 0, 0, true},   {0, 0, 0, true},  {12, 0, 0, false},
    };
    for (const auto& [h, m, s, active] : cases) {
        EXPECT_EQ(rule.IsActiveAt(At(3, h, m, s)), active) << h << ":" << m << ":" << s;
    }
}

TEST(SpeedLimitActivity, OpenEndedAndSingleSecondWindows)
{
    CSpeedLimit from = EveryDay();
    from.fromEnabled = 1;
    from.fromTime = {8, 0, 0};
    CSpeedLimit to = EveryDay();
    to.toEnabled = 1;
    to.toTime = {8, 0, 0};
    CSpeedLimit noon = EveryDay();
    noon.fromEnabled = noon.toEnabled = 1;
    // Equal ends make a window of one second, not a whole day.
    noon.fromTime = noon.toTime = {12, 0, 0};

    EXPECT_FALSE(from.IsActiveAt(At(1, 7, 59, 59)));
    EXPECT_TRUE(from.IsActiveAt(At(1, 8, 0, 0)));
    EXPECT_TRUE(from.IsActiveAt(At(1, 23, 59, 59)));
    EXPECT_TRUE(to.IsActiveAt(At(1, 0, 0, 0)));
    EXPECT_TRUE(to.IsActiveAt(At(1, 8, 0, 0)));
    EXPECT_FALSE(to.IsActiveAt(At(1, 8, 0, 1)));
    EXPECT_FALSE(noon.IsActiveAt(At(1, 11, 59, 59)));
    EXPECT_TRUE(noon.IsActiveAt(At(1, 12, 0, 0)));
    EXPECT_FALSE(noon.IsActiveAt(At(1, 12, 0, 1)));
}

TEST(SpeedLimitActivity, WeekdayBitsStartOnMonday)
{
    CSpeedLimit rule;
    // The mask starts on Monday but dayOfWeek starts on Sunday, so dayOfWeek 0 has to map to bit
    // 6, which is 0x40, and dayOfWeek 1 to bit 0.
    rule.weekdays = 0x01 | 0x40; // Monday and Sunday
    const std::pair<int, bool> cases[] = {{0, true}, {1, true}, {2, false}, {5, false}, {6, false}};
    for (const auto& [dayOfWeek, active] : cases) {
        EXPECT_EQ(rule.IsActiveAt(At(dayOfWeek, 10, 0, 0)), active) << dayOfWeek;
    }
    rule.weekdays = 0;
    for (int dayOfWeek = 0; dayOfWeek < 7; ++dayOfWeek) {
        EXPECT_FALSE(rule.IsActiveAt(At(dayOfWeek, 10, 0, 0))) << dayOfWeek;
    }
}

TEST(SpeedLimitActivity, DateReplacesTheWeekdayMask)
{
    CSpeedLimit rule;
    // An empty mask alone would make the rule inactive on every day, so a match here can come only
    // from the date.
    rule.weekdays = 0;
    rule.dateEnabled = 1;
    rule.date = {2024, 5, 15};
    EXPECT_TRUE(rule.IsActiveAt(At(3, 10, 0, 0)));  // Wednesday 2024-05-15
    EXPECT_FALSE(rule.IsActiveAt(At(4, 10, 0, 0))); // the next day
    t_ruletime otherYear = At(3, 10, 0, 0);
    // Month, day and weekday still match, so the result shows that the year is compared too.
    otherYear.year = 2025;
    EXPECT_FALSE(rule.IsActiveAt(otherYear));
}

TEST(SpeedLimitActivity, FirstActiveRuleWins)
{
    CSpeedLimit night = EveryDay();
    night.speed = 100;
    night.fromEnabled = 1;
    night.fromTime = {20, 0, 0};
    CSpeedLimit always = EveryDay();
    always.speed = 5;
    const std::vector<CSpeedLimit> rules{night, always};
    // Both rules are active at 21:00, and the earlier one wins although its speed is higher. Order
    // alone decides, so a rule for all times belongs last.
    EXPECT_EQ(FirstActiveRule(rules, At(2, 21, 0, 0))->speed, 100);
    EXPECT_EQ(FirstActiveRule(rules, At(2, 9, 0, 0))->speed, 5);
    // No active rule gives null, so a caller must check the result before using it. The lines
    // above can skip that because the second rule is active at any time.
    EXPECT_EQ(FirstActiveRule({night}, At(2, 9, 0, 0)), nullptr);
}
