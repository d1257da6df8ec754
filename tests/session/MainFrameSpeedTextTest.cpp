/*
 * Pins down three small helpers: the text for a transfer speed, a meter that turns added byte
 * counts into a speed, and a number reader that behaves like atoi. The text and reader tests are
 * plain tables with one call per row. The meter tests drive one object through a series of Add and
 * Tick calls, so each expected value depends on the calls before it.
 */
#include "session/LeadingInt.h"
#include "session/SpeedText.h"

#include <climits>
#include <gtest/gtest.h>

TEST(FormatSpeedText, KeepsFourDigitsAndPicksTheUnit)
{
    // The first four digits are kept and the rest is cut, not rounded: 12345678 gives 12,34 MB.
    // Above 1234 TB no unit is left and the text is 无.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 字节/秒"},
        {999, "999 字节/秒"},
        {1234, "1234 字节/秒"},
        {12345, "12,34 KB/秒"},
        {123456, "123,4 KB/秒"},
        {1234567, "1234 KB/秒"},
        {12345678, "12,34 MB/秒"},
        {1234567890, "1234 MB/秒"},
        {1234567890123LL, "1234 GB/秒"},
        {12345678901234LL, "12,34 TB/秒"},
        {1234567890123456LL, "1234 TB/秒"},
        {12345678901234567LL, "无"},
        {INT64_MAX, "无"},
    };
    for (const auto& [speed, text] : cases) {
        EXPECT_EQ(FormatSpeedText(speed), text) << speed;
    }
}

TEST(TransferMeter, AveragesTwoNonZeroDeltasAndScalesToOneSecond)
{
    CTransferMeter meter;
    EXPECT_EQ(meter.Tick(1000), 0);
    meter.Add(1000);
    EXPECT_EQ(meter.Tick(1000), 1000); // previous delta was 0: not averaged
    meter.Add(3000);
    EXPECT_EQ(meter.Tick(1000), 2000); // (1000 + 3000) / 2
    meter.Add(3000);
    EXPECT_EQ(meter.Tick(500), 6000); // averaged 3000 over half a second
    EXPECT_EQ(meter.Tick(1000), 0);   // a quiet second is shown as 0, not averaged
    meter.Add(7);
    EXPECT_EQ(meter.Tick(1000), 7);
    meter.Add(8);
    EXPECT_EQ(meter.Tick(1000), 7); // integer division of 15 / 2
    // The total is the plain sum of the added bytes, 1000 + 3000 + 3000 + 7 + 8, untouched by
    // averaging or interval.
    EXPECT_EQ(meter.Total(), 7015);
}

TEST(TransferMeter, SurvivesExtremeValues)
{
    CTransferMeter meter;
    meter.Add(INT32_MIN);
    EXPECT_EQ(meter.Tick(1000), INT32_MIN);
    meter.Add(INT32_MAX);
    EXPECT_LT(meter.Tick(0), INT32_MAX); // no division by a zero interval
    EXPECT_EQ(meter.Total(), -1);
}

TEST(ReadLeadingInt, ReadsLikeAtoi)
{
    // Numbers too large for an int stop at its limits instead of wrapping, and a blank after the
    // sign ends the reading with 0.
    const std::pair<const char*, int> cases[] = {
        {"21", 21},       {"  21", 21},
        {"21abc", 21},    {"+7", 7},
        {"-5", -5},       {"", 0},
        {"abc", 0},       {"0", 0},
        {"65536", 65536}, {"99999999999", INT_MAX},
        {"- 5", 0},       {"\t\n42", 42},
        {"1 2", 1},       {"-99999999999", INT_MIN},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ReadLeadingInt(text), value) << text;
    }
}
