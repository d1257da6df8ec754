// Text rules of the connection pages: the listen port list, the welcome message, address filter
// lists, and how edit fields show and read number settings.
#include "settings/FilterList.h"
#include "settings/PortList.h"
#include "settings/SettingNumberText.h"
#include "settings/WelcomeMessage.h"

#include <gtest/gtest.h>

namespace {

struct PortCase
{
    const char* text;
    // No value means the list was rejected; an empty text is a valid result for a list without
    // ports.
    std::optional<std::string> normalised;
};

class PortListTest : public testing::TestWithParam<PortCase>
{
};

TEST_P(PortListTest, NormalisesOrRejects)
{
    EXPECT_EQ(NormalisePortList(GetParam().text), GetParam().normalised) << GetParam().text;
}

// Unlike ReadPortList, which keeps the ports before a bad entry, one bad entry rejects everything:
// "21 0" gives no value instead of "21". Accepted ports are sorted by number and listed once. A
// number too big for an int is refused as well and must not wrap round to a usable port.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortListTest,
    testing::Values(PortCase{"21 990 21", "21 990"}, PortCase{"990，21", "21 990"},
                    PortCase{"21  ，  22", "21 22"}, PortCase{"  21", "21"}, PortCase{"21 ", "21"},
                    PortCase{"21abc", "21"}, PortCase{"1 65535", "1 65535"}, PortCase{"+21", "21"},
                    PortCase{"", ""}, PortCase{"   ，，  ", ""}, PortCase{"0", std::nullopt},
                    PortCase{"65536", std::nullopt}, PortCase{"abc", std::nullopt},
                    PortCase{"21 0", std::nullopt}, PortCase{"-21", std::nullopt},
                    PortCase{"99999999999", std::nullopt},
                    // An ASCII comma separates nothing: the entry reads as its leading number.
                    PortCase{"21,22", "21"}));

TEST(WelcomeMessageTest, CutsLinesAndDropsOuterEmptyLines)
{
    // The line of 100 characters is cut to 75. The empty lines before it and after "end" go, the
    // one between them stays, and "end" loses its trailing blanks.
    const std::string longLine(100, 'x');
    EXPECT_EQ(NormaliseWelcomeMessage("\r\n\r\n" + longLine + "\r\n\r\nend   \r\n\r\n"),
              std::string(75, 'x') + "\r\n\r\nend");
}

TEST(WelcomeMessageTest, Cases)
{
    // The row with 74 letters shows the order of steps. Its 77 characters are cut to 75, which
    // leaves one blank at the end, and trimming then removes it. Trimming before the cut would
    // store that blank.
    struct Case
    {
        std::string text;
        std::string stored;
    } cases[] = {
        {"", ""},
        {"\r\n\n  \r\n", ""},
        {"a\nb", "a\r\nb"},                   // bare line feeds become CR LF
        {"a\r\n\r\n\r\nb", "a\r\n\r\n\r\nb"}, // inner empty lines stay
        {"  lead", "  lead"},                 // leading spaces stay
        {"a \r\n", "a"},
        {std::string(74, 'y') + "  z", std::string(74, 'y')}, // cut, then trailing space gone
        {"%v %%", "%v %%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormaliseWelcomeMessage(c.text), c.stored) << c.text;
    }
}

TEST(WelcomeMessageTest, CutsWholeCharactersOnly)
{
    // Each of these characters takes three bytes in UTF-8. The limit of 75 therefore keeps 225 of
    // 240 bytes; counted in bytes it would keep just 25 characters.
    std::string chinese;
    for (int i = 0; i < 80; ++i) {
        chinese += "欢";
    }
    std::string expected;
    for (int i = 0; i < 75; ++i) {
        expected += "欢";
    }
    EXPECT_EQ(NormaliseWelcomeMessage(chinese), expected);
}

TEST(FilterListTest, SplitsAtAnyWhiteSpace)
{
    EXPECT_EQ(SplitFilterList("  1.2.3.4\r\n\t5.6.7.8   *\n"),
              (std::vector<std::string>{"1.2.3.4", "5.6.7.8", "*"}));
    EXPECT_TRUE(SplitFilterList(" \r\n\t ").empty());
}

TEST(FilterListTest, FirstInvalidEntry)
{
    // Only the first bad entry is returned, as typed: "192.168.1" hides the equally short "5.6.7"
    // after it.
    struct Case
    {
        const char* text;
        std::optional<std::string> bad;
    } cases[] = {
        {"", std::nullopt},
        {"*", std::nullopt},
        {"192.168.1.1\r\n  10.0.0.*   \r\n\r\n10.0.0.1-10.0.0.9", std::nullopt},
        {"192.168.0.0/255.255.0.0 /^ftp[0-9]+$/", std::nullopt},
        {"1.2.3.4 192.168.1 5.6.7", std::string("192.168.1")},
        {"192.168.0.0/24", std::string("192.168.0.0/24")},
        {"**", std::string("**")},
        // Normalising a valid entry does not change what is reported or stored.
        {"1.2.**.?* 1..2.3", std::string("1..2.3")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstInvalidFilterEntry(c.text), c.bad) << c.text;
    }
}

TEST(SettingNumberTextTest, ShowsLow32BitsSigned)
{
    // The upper 32 bits are dropped and the rest is read as signed: 0x1'0000'0007 shows as 7, and
    // 0xFFFF'FFFF as -1. A number wider than 32 bits thus does not survive being shown and read
    // back.
    EXPECT_EQ(SettingNumberText(0), "0");
    EXPECT_EQ(SettingNumberText(-5), "-5");
    EXPECT_EQ(SettingNumberText(0x1'0000'0007LL), "7");
    EXPECT_EQ(SettingNumberText(0xFFFF'FFFFLL), "-1");
    EXPECT_EQ(SettingNumberText(0x8000'0000LL), "-2147483648");
}

TEST(SettingNumberTextTest, ReadsLeadingInteger)
{
    // Reading stops at the 32-bit limits where showing wraps: "2147483648" becomes 2147483647, not
    // a negative number. Text without a leading number gives 0.
    struct Case
    {
        const char* text;
        std::int64_t value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"  42", 42},
        {"\t-7x", -7},
        {"+3", 3},
        {"12 34", 12},
        {"- 5", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483648LL},
        {"-99999999999999999999", -2147483648LL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingNumberFromText(c.text), c.value) << c.text;
    }
}

} // namespace
