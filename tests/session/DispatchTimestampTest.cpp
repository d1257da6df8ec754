#include "session/TimestampedLine.h"

#include <gtest/gtest.h>

namespace {

// FILETIME of a UTC calendar time, built independently from the seconds between 1601 and 1970.
std::uint64_t fileTimeOf(std::int64_t unixSeconds)
{
    // The offset is added while the value is still signed, so times before 1970 work back to 1601;
    // fileTimeOf(0) is 116444736000000000.
    return static_cast<std::uint64_t>(unixSeconds + 11644473600LL) * 10000000ULL;
}

// Lays out one type byte, the high half of the time, the low half, then the text, with each half's
// lowest byte first.
std::string payloadWith(std::uint64_t fileTime, std::string_view text, char type = 3)
{
    std::string payload(1, type);
    const auto high = static_cast<std::uint32_t>(fileTime >> 32);
    const auto low = static_cast<std::uint32_t>(fileTime);
    for (std::uint32_t half : {high, low}) {
        for (int i = 0; i < 4; ++i) {
            payload += static_cast<char>((half >> (8 * i)) & 0xFF);
        }
    }
    payload += text;
    return payload;
}

class TimestampedLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetTimestampFormat(std::make_shared<CStrftimeTimestampFormat>("%Y-%m-%d", "%H:%M:%S"));
    }
    void TearDown() override { SetTimestampFormat(nullptr); }
};

} // namespace

TEST(FileTimeToCalendar, ConvertsWithoutTimeZone)
{
    struct Case
    {
        std::uint64_t fileTime;
        CalendarTime expected;
    };
    // The boundaries are the 1601 epoch, the leap day in 2000, 1 March 2100 after a February
    // without one, and the largest value with the top bit clear. One step further has no calendar
    // time.
    const Case cases[] = {
        {0, {1601, 1, 1, 0, 0, 0}},
        {fileTimeOf(0), {1970, 1, 1, 0, 0, 0}},
        {fileTimeOf(951782399), {2000, 2, 28, 23, 59, 59}},
        {fileTimeOf(951782400), {2000, 2, 29, 0, 0, 0}},
        {fileTimeOf(1706708707), {2024, 1, 31, 13, 45, 7}},
        {fileTimeOf(4107542400LL), {2100, 3, 1, 0, 0, 0}},
        {0x7FFFFFFFFFFFFFFFULL, {30828, 9, 14, 2, 48, 5}},
    };
    for (const auto& c : cases) {
        const auto got = FileTimeToCalendar(c.fileTime);
        // Stops before the fields are read, since dereferencing an empty optional is undefined.
        ASSERT_TRUE(got.has_value()) << c.fileTime;
        EXPECT_EQ(got->year, c.expected.year) << c.fileTime;
        EXPECT_EQ(got->month, c.expected.month) << c.fileTime;
        EXPECT_EQ(got->day, c.expected.day) << c.fileTime;
        EXPECT_EQ(got->hour, c.expected.hour) << c.fileTime;
        EXPECT_EQ(got->minute, c.expected.minute) << c.fileTime;
        EXPECT_EQ(got->second, c.expected.second) << c.fileTime;
    }
    EXPECT_FALSE(FileTimeToCalendar(0x8000000000000000ULL).has_value());
}

TEST_F(TimestampedLineTest, InsertsDateAndTimeBeforeTheFirstDash)
{
    const std::uint64_t when = fileTimeOf(1706708707); // 2024-01-31 13:45:07
    // The first dash counts even inside a file name, as in a-b. Without a dash the text comes back
    // unchanged. Empty text is fine for this function, although the dispatch rejects such a
    // nine-byte payload.
    const std::pair<std::string, std::string> cases[] = {
        {"(000001) user (127.0.0.1)> RETR a-b", "(000001) user (127.0.0.1)> RETR a 2024-01-31 13:45:07 -b"},
        {"(000001)-> 230 Logged on", "(000001) 2024-01-31 13:45:07 -> 230 Logged on"},
        {"-", " 2024-01-31 13:45:07 -"},
        {"no dash here", "no dash here"},
        {"", ""},
    };
    for (const auto& [text, line] : cases) {
        EXPECT_EQ(BuildTimestampedLine(payloadWith(when, text)), line) << text;
    }
}

TEST_F(TimestampedLineTest, ReadsTheHighHalfFirst)
{
    // Swapping the halves would give a date thousands of years away.
    const std::uint64_t when = fileTimeOf(951782400); // 2000-02-29 00:00:00
    EXPECT_EQ(BuildTimestampedLine(payloadWith(when, "a-b")), "a 2000-02-29 00:00:00 -b");
}

TEST_F(TimestampedLineTest, LeavesOutAnUnrepresentableTime)
{
    // With no valid calendar time the text is still shown, and a single space remains where date
    // and time would have gone.
    EXPECT_EQ(BuildTimestampedLine(payloadWith(0xFFFFFFFFFFFFFFFFULL, "x-y")), "x -y");
}

TEST(Make24HourPattern, StrftimeFieldsBecomeTwentyFourHour)
{
    const std::pair<const char*, const char*> cases[] = {
        {"%H:%M:%S", "%H:%M:%S"},
        {"%r", "%H:%M:%S"},
        {"%I:%M:%S %p", "%H:%M:%S"},
        {"%p %I:%M", "%H:%M"},
        {"%l.%M%P", "%k.%M"},
        {"%I時%M分%S秒", "%H時%M分%S秒"},
        {"%%I %I", "%%I %H"},
        {"%I:%M\xE2\x80\xAF%p", "%H:%M"},
        {"%", "%"},
    };
    for (const auto& [pattern, expected] : cases) {
        EXPECT_EQ(Make24HourStrftimePattern(pattern), expected) << pattern;
    }
}

TEST(Make24HourPattern, QtFieldsBecomeTwentyFourHour)
{
    const std::pair<const char*, const char*> cases[] = {
        {"HH:mm", "HH:mm"},
        {"h:mm AP", "H:mm"},
        {"h:mm\xE2\x80\xAF"
         "AP",
         "H:mm"},
        {"AP h:mm", "H:mm"},
        {"ah:mm", "H:mm"},
        {"hh:mm:ss a", "HH:mm:ss"},
        {"h 'h' mm", "H 'h' mm"},
        {"'o''clock' h", "'o''clock' H"},
        {"H.mm", "H.mm"},
        {"h:mm:ss AP t", "H:mm:ss"},
        {"t HH:mm:ss", "HH:mm:ss"},
        {"AP hì më¶ sì´ tttt", "Hì më¶ sì´"},
        {"HH:mm 'at' ss", "HH:mm 'at' ss"},
    };
    for (const auto& [pattern, expected] : cases) {
        EXPECT_EQ(Make24HourQtPattern(pattern), expected) << pattern;
    }
}

TEST_F(TimestampedLineTest, UsesTheInstalledFormats)
{
    // %k pads the hour with a space, so 08:45 gives two spaces after the date. These formats
    // replace the ones from SetUp for this test only.
    SetTimestampFormat(std::make_shared<CStrftimeTimestampFormat>("%d/%m/%y", "%k.%M"));
    EXPECT_EQ(BuildTimestampedLine(payloadWith(fileTimeOf(1706690707), "a-b")), "a 31/01/24  8.45 -b");
}

// A busy server sends thousands of lines in one second; each still shows its own second, in the
// formats installed when it arrives.
TEST_F(TimestampedLineTest, EachLineShowsItsOwnSecondInTheFormatsOfNow)
{
    const std::uint64_t second = fileTimeOf(1706708707); // 2024-01-31 13:45:07
    const std::uint64_t later = second + 9999999;        // the same second, 0.9999999 s on
    EXPECT_EQ(BuildTimestampedLine(payloadWith(second, "a-b")), "a 2024-01-31 13:45:07 -b");
    EXPECT_EQ(BuildTimestampedLine(payloadWith(later, "c-d")), "c 2024-01-31 13:45:07 -d");
    EXPECT_EQ(BuildTimestampedLine(payloadWith(later + 1, "e-f")), "e 2024-01-31 13:45:08 -f");
    EXPECT_EQ(BuildTimestampedLine(payloadWith(second, "g-h")), "g 2024-01-31 13:45:07 -h");
    SetTimestampFormat(std::make_shared<CStrftimeTimestampFormat>("%d/%m/%y", "%k.%M"));
    EXPECT_EQ(BuildTimestampedLine(payloadWith(second, "i-j")), "i 31/01/24 13.45 -j");
    SetTimestampFormat(std::make_shared<CStrftimeTimestampFormat>("", "%H:%M:%S"));
    EXPECT_EQ(BuildTimestampedLine(payloadWith(second, "k-l")), "k 13:45:07 -l");
    EXPECT_EQ(BuildTimestampedLine(payloadWith(0xFFFFFFFFFFFFFFFFULL, "m-n")), "m -n");
    EXPECT_EQ(BuildTimestampedLine(payloadWith(second, "o-p")), "o 13:45:07 -p");
}

// The parts a JSON log line carries beside the text: the time the line shows and its session.
TEST(SplitTimestampedLine, TimeWhereTheLineShowsOneAndTheSessionOfItsPrefix)
{
    const std::uint64_t when = fileTimeOf(951782400); // 2000-02-29 00:00:00
    const struct
    {
        std::uint64_t fileTime;
        const char* text;
        bool time;
        std::optional<std::int32_t> session;
    } cases[] = {
        {when, "(000042)- bob (10.0.0.1)> USER bob", true, 42},
        {when, "(000007) - spaced", true, 7},
        {when, "(2147483647)- top", true, 2147483647},
        {when, "(2147483648)- beyond", true, std::nullopt},
        {when, "server started - no session", true, std::nullopt},
        {when, "(12a)- not a number", true, std::nullopt},
        {when, "()- empty", true, std::nullopt},
        {when, "(000001) no dash, no time shown", false, std::nullopt},
        {0xFFFFFFFFFFFFFFFFULL, "(000003)- unrepresentable", false, 3},
    };
    for (const auto& c : cases) {
        const TimestampedLineParts parts = SplitTimestampedLine(payloadWith(c.fileTime, c.text));
        EXPECT_EQ(parts.time.has_value(), c.time) << c.text;
        EXPECT_EQ(parts.session, c.session) << c.text;
        if (c.time && parts.time) {
            EXPECT_EQ(parts.time->year * 10000 + parts.time->month * 100 + parts.time->day, 20000229)
                << c.text;
        }
    }
}
