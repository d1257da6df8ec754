/*
 * Checks that CServerSettings reads the settings block of the administration protocol and writes
 * it back to the same bytes. A block is a two-byte count of 60, then 60 entries that start with a
 * kind byte (0 for text with a three-byte length, 1 for an eight-byte number), then the download
 * and the upload rules, each list with a two-byte count and 13 bytes per rule. Most tests build a
 * block, parse it and compare what the getters or BuildSettingsBlock() return. The rest cover the
 * settings table and the limits that make building fail.
 */
#include "settings/ServerSettings.h"

#include "SettingsBlockBuilder.h"
#include "protocol/AdminProtocol.h"

#include <gtest/gtest.h>

namespace {

bool Parse(CServerSettings& settings, const std::vector<std::uint8_t>& block)
{
    return settings.ParseSettingsBlock(block.data(), block.size());
}

// A block of 60 empty texts (numbers for the number settings) and no rules, with setting `n`
// replaced by the entry the builder call writes.
template <class WriteEntry> std::vector<std::uint8_t> BlockWithEntry(int n, WriteEntry write)
{
    // Settings are numbered from 1 on the wire, hence the loop from 1 to 60. The filler entries
    // follow IsTextSetting, so the entry under test is the only one that can be of the wrong kind
    // or malformed.
    SettingsBlockBuilder block;
    block.Count(60);
    for (int i = 1; i <= 60; ++i) {
        if (i == n) {
            write(block);
        } else if (IsTextSetting(i)) {
            block.Text("");
        } else {
            block.Number(0);
        }
    }
    // The four zero bytes are the counts of two empty rule lists, two bytes each.
    return block.Bytes({0, 0, 0, 0}).Get();
}

// The table's kinds must agree with IsTextSetting, which the test blocks are built by; otherwise a
// setting would be read as one kind and written as the other.
TEST(SettingsTable, KindsAreThoseOnTheWire)
{
    for (const Setting n : kAllSettings) {
        EXPECT_EQ(SettingDef(n).kind, IsTextSetting(ToNumber(n)) ? SettingKind::Text : SettingKind::Number)
            << ToNumber(n);
    }
    EXPECT_STREQ(SettingDef(Setting::ServerPorts).name, "Serverports");
    EXPECT_STREQ(SettingDef(Setting::ServiceDisplayName).name, "Service display name");
    EXPECT_EQ(SettingDef(Setting::ServiceName).page, SettingPage::None);
    EXPECT_EQ(SettingDef(Setting::ServiceDisplayName).page, SettingPage::None);
}

TEST(ParseSettingsBlock, RejectsAnySettingCountButSixty)
{
    // Only the count is altered in an otherwise good block, so nothing else can cause the failure.
    // It is stored high byte first: 60 is 00 3C, and 0x3C00 is the same two bytes swapped, which a
    // reader with the wrong byte order would accept.
    auto block = TypicalBlock().Get();
    for (std::uint16_t count : {0, 59, 61, 0x3C00, 0xFFFF}) {
        block[0] = std::uint8_t(count >> 8);
        block[1] = std::uint8_t(count);
        CServerSettings settings;
        EXPECT_FALSE(Parse(settings, block)) << count;
    }
}

TEST(ParseSettingsBlock, ReadsNumbersLittleEndian)
{
    // The lowest byte comes first, so 34 12 is 0x1234 and a 1 in the last byte is 2 to the power
    // of 56. The value is signed: eight FF bytes give -1, and 80 in the last byte alone gives the
    // smallest number.
    const std::pair<std::vector<std::uint8_t>, std::int64_t> cases[] = {
        {{1, 0, 0, 0, 0, 0, 0, 0}, 1},
        {{0, 0, 0, 0, 0, 0, 0, 1}, std::int64_t(1) << 56},
        {{0x34, 0x12, 0, 0, 0, 0, 0, 0}, 0x1234},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {{0, 0, 0, 0, 0, 0, 0, 0x80}, INT64_MIN},
    };
    for (const auto& [bytes, value] : cases) {
        CServerSettings settings;
        // Setting 2 is a number, so its entry is the kind byte 1 followed by the eight bytes of
        // the row.
        ASSERT_TRUE(Parse(settings, BlockWithEntry(2, [&](SettingsBlockBuilder& b) {
                              b.Bytes({1});
                              b.Bytes(bytes);
                          })));
        EXPECT_EQ(settings.GetSettingNumber(Setting::NumberOfThreads), value);
        // And written back in the same order.
        const auto built = settings.BuildSettingsBlock();
        ASSERT_TRUE(built.has_value());
        const std::size_t at = 2 + (1 + 3) + 1; // count, setting 1 (empty text), kind byte of 2
        // The offset comes to 7, so bytes 7 to 14 of the built block must equal those received.
        EXPECT_EQ(std::vector<std::uint8_t>(built->begin() + at, built->begin() + at + 8), bytes);
    }
}

TEST(ParseSettingsBlock, ReadsTextsAsUtf8WithTheLocalCodePageAsFallback)
{
    // The bytes are tried as UTF-8 first. B2 E2 CA D4 is not valid UTF-8 and is read in the local
    // code page, which has to be GBK for this row. B2 alone is the first half of a GBK pair, so
    // both readings fail and a question mark is left.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"21 990", "21 990"},
        {"\xE6\xB5\x8B\xE8\xAF\x95", "测试"}, // UTF-8
        {"\xB2\xE2\xCA\xD4", "测试"},         // the same in GBK
        {"\xB2", "?"},                        // neither: the default character
    };
    for (const auto& [bytes, text] : cases) {
        CServerSettings settings;
        ASSERT_TRUE(Parse(settings, BlockWithEntry(1, [&](SettingsBlockBuilder& b) { b.Text(bytes); })));
        EXPECT_EQ(settings.GetSettingText(Setting::ServerPorts), text);
    }
}

TEST(ParseSettingsBlock, RejectsEveryTruncation)
{
    const auto block = TypicalBlock().Get();
    // One object takes the good block and then the failing ones, so the checks after the loop show
    // whether a failed parse touched what was stored.
    CServerSettings settings;
    ASSERT_TRUE(Parse(settings, block));
    // Runs from no bytes at all to one byte short of the block. At length 0 the vector's data()
    // may be null, so the parser must look at the size before it reads.
    for (std::size_t length = 0; length < block.size(); ++length) {
        // A copy of exactly `length` bytes, so the sanitizers catch any read past it.
        const std::vector<std::uint8_t> cut(block.begin(), block.begin() + length);
        EXPECT_FALSE(settings.ParseSettingsBlock(cut.data(), cut.size())) << length;
    }
    // Failed parses leave the settings of the last good one.
    EXPECT_EQ(settings.GetSettingText(Setting::ServerPorts), "text 1");
    EXPECT_EQ(settings.DownloadRules().size(), 2u);
    EXPECT_EQ(settings.UploadRules().size(), 1u);
}

TEST(ParseSettingsBlock, RejectsMalformedEntriesAndRules)
{
    const struct
    {
        const char* why;
        std::vector<std::uint8_t> block;
    } cases[] = {
        {"kind byte 2", BlockWithEntry(5,
                                       [](SettingsBlockBuilder& b) {
                                           // Kinds 0 and 1 are the two that exist; the parser must
                                           // refuse others, as it cannot know how long such an
                                           // entry is.
                                           b.Bytes({2, 0, 0, 0});
                                       })},
        {"kind byte 0xFF", BlockWithEntry(5, [](SettingsBlockBuilder& b) { b.Bytes({0xFF}); })},
        {"text longer than the block", BlockWithEntry(60,
                                                      [](SettingsBlockBuilder& b) {
                                                          b.Bytes({0, 0x00, 0x00, 0x05, 'a'});
                                                      })},
        {"huge text length", BlockWithEntry(1,
                                            [](SettingsBlockBuilder& b) {
                                                // Claims 16777215 bytes of text in a block far
                                                // smaller than that, so the length has to be held
                                                // against what remains before anything is read.
                                                b.Bytes({0, 0xFF, 0xFF, 0xFF});
                                            })},
    };
    for (const auto& c : cases) {
        CServerSettings settings;
        EXPECT_FALSE(Parse(settings, c.block)) << c.why;
    }
    // A rule the rule decoder refuses makes the whole block fail, in either list.
    for (std::size_t ruleAt : {0u, 2u}) {
        auto block = TypicalBlock().Get();
        // Counted from the end, as TypicalBlock() closes with two download rules, the upload count
        // and one upload rule. The upload rule starts 13 bytes before the end; two bytes of count
        // and 26 bytes of download rules put the first download rule 41 before it. A change to the
        // rules in TypicalBlock() must be followed here.
        const std::size_t uploadRule = block.size() - 13;
        const std::size_t firstDownloadRule = uploadRule - 2 - 2 * 13;
        // Byte 4 of a rule is the month, and 13 is just past the last valid one.
        block[(ruleAt == 0 ? firstDownloadRule : uploadRule) + 4] = 13; // month
        CServerSettings settings;
        EXPECT_FALSE(Parse(settings, block)) << ruleAt;
    }
}

TEST(ParseSettingsBlock, KeepsTheReceivedKindAndIgnoresTrailingBytes)
{
    // MaxUserCount is a number in the table but arrives here as the text "7". The text stays
    // readable as text and is not converted, so the number reads as 0.
    auto block = BlockWithEntry(3, [](SettingsBlockBuilder& b) { b.Text("7"); });
    block.insert(block.end(), {0xDE, 0xAD});
    CServerSettings settings;
    ASSERT_TRUE(Parse(settings, block));
    EXPECT_EQ(settings.GetSettingText(Setting::MaxUserCount), "7");
    EXPECT_EQ(settings.GetSettingNumber(Setting::MaxUserCount), 0);
}

TEST(BuildSettingsBlock, RoundTripsAReceivedBlock)
{
    const auto block = TypicalBlock().Get();
    CServerSettings settings;
    ASSERT_TRUE(Parse(settings, block));
    // The largest speed two bytes can hold, which would come out as -1 if the field were read as
    // signed.
    EXPECT_EQ(settings.DownloadRules()[1].speed, 65535);
    EXPECT_EQ(settings.UploadRules()[0].fromTime, (CSpeedLimit::t_time{8, 30, 0}));
    // The result is an optional compared with a plain vector, so a failed build counts as unequal
    // and needs no check of its own.
    EXPECT_EQ(settings.BuildSettingsBlock(), block);
}

TEST(BuildSettingsBlock, WritesEachSettingInItsTableKind)
{
    // Received in the wrong kind: 59 and 60 go back as empty texts, 2 as the number 0.
    for (int n : {59, 60, 2}) {
        CServerSettings settings;
        const bool text = IsTextSetting(n);
        ASSERT_TRUE(Parse(settings, BlockWithEntry(n, [&](SettingsBlockBuilder& b) {
                              // Deliberately the opposite kind: a number for the text settings 59
                              // and 60, a text for the number setting 2.
                              text ? b.Number(12345) : b.Text("12345");
                          })));
        const auto expected =
            BlockWithEntry(n, [&](SettingsBlockBuilder& b) { text ? b.Text("") : b.Number(0); });
        // Building goes by the table and not by the kind received. The 12345 is not converted on
        // the way, so the wrong kind is lost instead of being sent back to the server.
        EXPECT_EQ(settings.BuildSettingsBlock(), expected) << n;
    }
}

TEST(BuildSettingsBlock, StoresAndWritesWhatThePagesSet)
{
    CServerSettings settings;
    settings.SetSettingText(Setting::WelcomeMessage, "第一行\r\n第二行");
    settings.SetSettingNumber(Setting::AdminPort, 14147);
    // DownloadRules() hands out the stored list itself, so a rule added through it is part of the
    // next block.
    settings.DownloadRules().push_back(CSpeedLimit());
    const auto built = settings.BuildSettingsBlock();
    ASSERT_TRUE(built.has_value());
    // A second object reads the block, so the values compared below can only have come through the
    // bytes.
    CServerSettings back;
    ASSERT_TRUE(back.ParseSettingsBlock(built->data(), built->size()));
    EXPECT_EQ(back.GetSettingText(Setting::WelcomeMessage), "第一行\r\n第二行");
    EXPECT_EQ(back.GetSettingNumber(Setting::AdminPort), 14147);
    EXPECT_EQ(back.DownloadRules(), std::vector<CSpeedLimit>{CSpeedLimit()});
    EXPECT_TRUE(back.UploadRules().empty());
    // The default rule: speed 10, no parts, no weekdays.
    const std::vector<std::uint8_t> rule(built->end() - 2 - 13, built->end() - 2);
    // The block ends with this rule and the two zero bytes of the empty upload list, hence the
    // slice from 15 to 2 bytes before the end. The speed has its high byte first: 0, 10.
    EXPECT_EQ(rule, (std::vector<std::uint8_t>{0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(BuildSettingsBlock, FailsWhenSomethingDoesNotFitTheWire)
{
    {
        CServerSettings settings;
        // 0x1000000 is 16777216 bytes, one more than a three-byte length can express.
        settings.SetSettingText(Setting::WelcomeMessage, std::string(0x1000000, 'a'));
        EXPECT_FALSE(settings.BuildSettingsBlock().has_value());
        // rfind with position 0 looks only at the start, so 0 means that the message begins with
        // these words. 16 is the number of WelcomeMessage, which tells the user which text to
        // shorten.
        EXPECT_EQ(settings.BuildProblem().rfind("设置 16 的文本过长", 0), 0u) << settings.BuildProblem();
    }
    {
        CServerSettings settings;
        // C0 AF is an overlong form of the slash and not valid UTF-8, so the text cannot be
        // written even though it is short.
        settings.SetSettingText(Setting::ServerPorts, "\xC0\xAF");
        EXPECT_FALSE(settings.BuildSettingsBlock().has_value());
    }
    {
        CServerSettings settings;
        // 65535 rules are the most a two-byte count can hold; at 13 bytes each they take 851955
        // bytes, well within one message. The failure after one more rule is therefore due to the
        // count and not to the size of the block.
        settings.UploadRules().assign(0xFFFF, CSpeedLimit());
        EXPECT_TRUE(settings.BuildSettingsBlock().has_value());
        settings.UploadRules().push_back(CSpeedLimit());
        EXPECT_FALSE(settings.BuildSettingsBlock().has_value());
    }
}

// Texts that each fit their 24-bit length can still make a block longer than one message: the
// server would end the connection on it and the edits would be lost.
TEST(BuildSettingsBlock, FailsWhenTheWholeBlockIsLongerThanOneMessage)
{
    // Measured instead of written as a constant, so the rows below stay exactly on the limit if
    // the size of an empty block changes.
    const std::size_t emptyBlock = CServerSettings().BuildSettingsBlock()->size();
    struct Case
    {
        const char* name;
        std::size_t welcome;
        std::size_t other;
        bool fits;
    };
    // GBK characters of two bytes take three in UTF-8, so 5800000 bytes become 8700000. One such
    // text fits its length field, but two make 17400000 bytes, more than the 16777215 of one
    // message.
    const std::size_t half = 5800000 * 3 / 2; // a 5.8 MB GBK text read as UTF-8, twice
    for (const Case& c : {Case{"exactly the maximum", kAdminMaxPayload - emptyBlock, 0, true},
                          Case{"one byte over", kAdminMaxPayload - emptyBlock + 1, 0, false},
                          Case{"two texts of 8.7 MB", half, half, false}}) {
        CServerSettings settings;
        // Plain ASCII adds one byte to the block per character, so the first row comes out at the
        // maximum to the byte. An empty second text takes the same room as one that was never set.
        settings.SetSettingText(Setting::WelcomeMessage, std::string(c.welcome, 'a'));
        settings.SetSettingText(Setting::ServiceName, std::string(c.other, 'b'));
        const auto block = settings.BuildSettingsBlock();
        EXPECT_EQ(block.has_value(), c.fits) << c.name;
        if (c.fits) {
            EXPECT_EQ(block->size(), kAdminMaxPayload) << c.name;
            // A successful build must leave no problem text behind.
            EXPECT_EQ(settings.BuildProblem(), "") << c.name;
        } else {
            EXPECT_NE(settings.BuildProblem().find("超过了服务器一条消息的上限 (16777215 字节)"),
                      std::string::npos)
                << c.name << ": " << settings.BuildProblem();
        }
    }
}

// Valid numbers run from 1 to 60. 0 and 61 are the nearest on either side, and -1 shows that a
// negative number is refused and not used as an index.
TEST(SettingsTable, NumbersOutsideTheTableNameNoSetting)
{
    for (int n : {0, 61, -1}) {
        EXPECT_FALSE(SettingFromNumber(n)) << n;
    }
    EXPECT_EQ(SettingFromNumber(18), Setting::AdminPassword);
    EXPECT_EQ(SettingFromNumber(60), Setting::ServiceDisplayName);
}

} // namespace
