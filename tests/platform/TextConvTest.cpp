#include "platform/TextConv.h"

#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

TEST(ConvFromNetwork, KeepsValidUtf8AndFallsBackToLocalCodePage)
{
    EXPECT_EQ(ConvFromNetwork("plain"), "plain");
    EXPECT_EQ(ConvFromNetwork("\xE4\xB8\xAD\xE6\x96\x87"), "中文");
    // "中文" in GBK is not valid UTF-8, so it is read in the fallback code page.
    EXPECT_EQ(ConvFromNetwork("\xD6\xD0\xCE\xC4"), "中文");
    EXPECT_EQ(ConvFromNetwork(""), "");
}

// Bytes that neither UTF-8 nor GBK can read: each undecodable sequence becomes the code page's
// default character and the rest is read as usual; never an empty text.
TEST(ConvFromNetwork, UndecodableSequencesBecomeTheDefaultCharacter)
{
    const std::pair<std::string, std::string> cases[] = {
        {"\xFF", "?"},
        {"\xFF\xFF", "??"},
        {"10.0.0.1 10.0.0.\xB2", "10.0.0.1 10.0.0.?"},         // lead byte cut off at the end
        {"\xB2 10.0.0.1", "? 10.0.0.1"},                       // lead byte without its trail
        {"\xD6\xD0\xFF\xCE\xC4", "中?文"},                     // good GBK around a bad byte
        {"a\r\n\xFF\tb\xA0", "a\r\n?\tb?"},                    // controls kept
        {std::string("x\0\xFFy", 4), std::string("x\0?y", 4)}, // a NUL byte is a character
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(ConvFromNetwork(bytes), text) << bytes;
    }
    SetLocalCodePage("NO-SUCH-CODE-PAGE");
    EXPECT_EQ(ConvFromNetwork("ab\xD6\xD0"), "ab??");
    SetLocalCodePage("GBK");
}

TEST(ConvToNetwork, RefusesInvalidUtf8)
{
    EXPECT_EQ(ConvToNetwork("密码"), std::optional<std::string>("密码"));
    EXPECT_FALSE(ConvToNetwork("\xC0\xAF").has_value());         // overlong
    EXPECT_FALSE(ConvToNetwork("\xED\xA0\x80").has_value());     // surrogate
    EXPECT_FALSE(ConvToNetwork("\xF4\x90\x80\x80").has_value()); // past U+10FFFF
    EXPECT_FALSE(ConvToNetwork("\xE4\xB8").has_value());         // cut sequence
}

TEST(FormatNumberGrouped, GroupsFromTheRight)
{
    SetThousandsSeparator(",");
    const std::pair<std::int64_t, const char*> cases[] = {{0, "0"},
                                                          {999, "999"},
                                                          {1000, "1,000"},
                                                          {123456, "123,456"},
                                                          {1234567, "1,234,567"},
                                                          {-1234, "-1,234"},
                                                          {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatNumberGrouped(value), text) << value;
    }
    SetThousandsSeparator(".");
    EXPECT_EQ(FormatNumberGrouped(1000000), "1.000.000");
    SetThousandsSeparator(",");
}
