// The export forms give back every value byte for byte: texts with any bytes, numbers at their
// extremes, rules and folders in numbers, for settings and for whole accounts blocks.
#include "TextForm.h"

#include "AccountsText.h"
#include "ExportFile.h"
#include "SettingsText.h"
#include "accounts/AccountsBlock.h"
#include "accounts/WireString.h"
#include "platform/Translate.h"
#include "settings/SettingSecrets.h"
#include "settings/SettingValueCheck.h"
#include "settings/SettingsTable.h"
#include "standin/StandinProcess.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

// The cases below give the parsers' messages in English: the tests read them through the catalogue.
class CEnglishTexts
{
public:
    // English holds for as long as the object lives, so a test keeps one as a local and gets
    // Chinese back even when an ASSERT returns early. The destructor sets Chinese rather than the
    // language found before, so a second object inside the first one's scope would end English for
    // both.
    CEnglishTexts() { SetTextLanguage(TextLanguage::English); }
    ~CEnglishTexts() { SetTextLanguage(TextLanguage::Chinese); }
};

// Texts that a text form could lose: every control byte, quotes, backslashes, line breaks of each
// kind, bytes that are not UTF-8, Chinese, and a "#" that is no comment.
std::string AwkwardText(std::mt19937& random, std::size_t length)
{
    // The NUL piece is built with a count because a literal "\0" would convert to an empty string.
    // Some pieces are broken UTF-8 by themselves, and the bytes joined at random make further
    // sequences.
    static const std::vector<std::string> pieces = {"\"",
                                                    "\\",
                                                    "\r\n",
                                                    "\r",
                                                    "\n",
                                                    "\t",
                                                    "#",
                                                    " ",
                                                    "=",
                                                    "[",
                                                    "]",
                                                    "中文",
                                                    "\xC2\xA0",
                                                    "\xFF",
                                                    "\xE4\xB8",
                                                    "\x80",
                                                    std::string(1, '\0'),
                                                    "\x01",
                                                    "\x7F",
                                                    "plain"};
    std::string text;
    // The text may overshoot: the longest piece has 6 bytes, so a length of 10 gives 10 to 15
    // bytes. A length of 0 gives the empty text.
    while (text.size() < length) {
        text += pieces[random() % pieces.size()];
    }
    return text;
}

TEST(TextForm, QuotedTextsComeBackWhole)
{
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        std::string text = AwkwardText(random, round * 3);
        std::string error;
        // The comment after the value holds a lone quote. A reader that took the last quote of the
        // line as the end, or read on past the "#", would fail here.
        const auto lines = ReadTextForm("key = " + QuoteText(text) + " # comment \"", error);
        ASSERT_TRUE(lines) << error;
        ASSERT_EQ(lines->size(), 1u);
        ASSERT_EQ(lines->front().values.size(), 1u);
        EXPECT_EQ(lines->front().values[0].text, text);
    }
    for (int byte = 0; byte < 256; ++byte) {
        const std::string text(1, static_cast<char>(byte));
        const std::string quoted = QuoteText(text);
        EXPECT_EQ(quoted.find('\n'), std::string::npos) << byte;
        std::string error;
        EXPECT_EQ(ReadTextForm("k = " + quoted, error)->front().values[0].text, text) << byte;
    }
}

// JSON strings: escapes where JSON needs them or a terminal would act on the text, wherever in a
// long text they stand; the rest as it is.
TEST(TextForm, JsonStringsEscapeWhatJsonAndTerminalsNeed)
{
    // In the third text the quote is the ninth byte, so a scan that handles eight bytes at a time
    // is tried across its border. Bytes that are no valid UTF-8 become one U+FFFD each: the last
    // text, a surrogate of 3 bytes and a value above U+10FFFF of 4, gives 7. DEL stays raw, as
    // JSON allows, while U+009B is escaped.
    const struct
    {
        std::string text;
        std::string json;
    } cases[] = {
        {"", "\"\""},
        {"plain text of more than eight bytes", "\"plain text of more than eight bytes\""},
        {"01234567\"89abcdef\\", "\"01234567\\\"89abcdef\\\\\""},
        {"0123456789\x1b[2J\x7f", "\"0123456789\\u001b[2J\x7f\""},
        {"a\r\n\tb", "\"a\\r\\n\\tb\""},
        {"中文 \xc2\x9b \xc2\xa0", "\"中文 \\u009b \xc2\xa0\""},
        {"file\u202etxt.exe\u2066\u2069", "\"file\\u202etxt.exe\\u2066\\u2069\""},
        {"bad\xff\xe4\xb8 end", "\"bad\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd end\""},
        {"\xed\xa0\x80\xf4\x90\x80\x80",
         "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonString(c.text), c.json) << c.text;
    }
}

TEST(TextForm, BrokenLinesSayWhere)
{
    const CEnglishTexts english;
    const struct
    {
        const char* document;
        const char* says;
    } cases[] = {
        {"a = 1\nb = \"open", "line 2: text without its closing quote"},
        {"\n\nno equals sign", "line 3"},
        {"k = \"\\q\"", "unknown escape"},
        {"k = \"\\x4\"", "two hexadecimal digits"},
        {"[user \"x\"] extra", "text after the section header"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadTextForm(c.document, error)) << c.document;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(TextForm, EveryByteAfterTheEqualsSignEndsTheLine)
{
    const CEnglishTexts english;
    // "=\0" once held the value loop at the NUL, growing the value list without end.
    for (int byte = 0; byte < 256; ++byte) {
        // The byte lands in three places: right after the equals sign of an empty key, after a
        // first value, and inside a section header.
        for (const std::string& prefix : {std::string("="), std::string("k = 1 "), std::string("[user ")}) {
            const std::string document = prefix + static_cast<char>(byte) + "\nnext = 2";
            std::string error;
            const auto lines = ReadTextForm(document, error);
            if (lines) {
                EXPECT_LE(lines->front().values.size(), 3u) << prefix << byte;
            } else {
                EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
            }
        }
    }
    // The length is given because the NUL would end a plain literal. The NUL is read as an
    // unquoted value of one byte, and the empty key is let through.
    std::string error;
    const auto lines = ReadTextForm(std::string("=\0", 2), error);
    ASSERT_TRUE(lines) << error;
    ASSERT_EQ(lines->front().values.size(), 1u);
    EXPECT_EQ(lines->front().values[0].text, std::string(1, '\0'));
}

TEST(TextForm, ALineHoldsNoMoreValuesThanAnyExport)
{
    const CEnglishTexts english;
    std::string line = "k =";
    // The loop runs to the limit inclusive and so makes one value too many, 65547 against 65546.
    for (std::size_t i = 0; i <= kMaxFormValues; ++i) {
        line += " 1";
    }
    std::string error;
    EXPECT_FALSE(ReadTextForm(line, error));
    EXPECT_NE(error.find("line 1: more than 65546 values"), std::string::npos) << error;
}

TEST(SettingsText, EveryValueAndRuleRoundTrips)
{
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round) {
        CServerSettings settings;
        // Every value a page could store; secrets stay as "*", the only form a file may hold.
        const std::int64_t extremes[] = {0, -1, INT32_MIN, INT32_MAX, 1, 2, 12000, 1048576};
        for (const Setting setting : kAllSettings) {
            const int n = ToNumber(setting);
            if (IsSecretSetting(setting)) {
                settings.SetSettingText(setting, kKeptSecret);
            } else if (SettingDef(setting).kind == SettingKind::Number) {
                // Number and round together choose the start, so a setting meets other values from
                // round to round: 2 in round 1 starts at index 3, INT32_MAX. If the check refuses
                // that, the list is tried from its beginning. The loop has no other end, so each
                // number setting must accept at least one of the eight values.
                std::int64_t value = extremes[(n + round) % std::size(extremes)];
                for (std::size_t k = 0; SettingValueProblem(setting, value); ++k) {
                    value = extremes[k];
                }
                settings.SetSettingNumber(setting, value);
            } else {
                // In round 0 the product is 0 and these texts are empty; later, setting 16 in
                // round 6 would ask for 96 % 90 = 6 bytes.
                settings.SetSettingText(setting, AwkwardText(random, (n * round) % 90));
            }
        }
        // Rules go to the two lists in turn, starting with the uploads: round 1 makes five, three
        // for upload and two for download. Round 0 leaves both lists empty.
        for (int i = 0; i < round * 5; ++i) {
            CSpeedLimit rule;
            rule.speed = static_cast<int>(random() % 65536);
            rule.weekdays = static_cast<int>(random() % 128);
            // The wire form carries a date only when it is enabled.
            rule.dateEnabled = static_cast<int>(random() % 2);
            // A date set while disabled would be lost on the way and make the comparison fail.
            // Days run to 31 in every month, so dates the calendar lacks have to come back as
            // well.
            if (rule.dateEnabled) {
                rule.date = {2000 + static_cast<int>(random() % 100), 1 + static_cast<int>(random() % 12),
                             1 + static_cast<int>(random() % 31)};
            }
            (i % 2 ? settings.DownloadRules() : settings.UploadRules()).push_back(rule);
        }
        const std::string written = WriteSettingsText(settings, "test");
        CServerSettings read;
        std::string error;
        ASSERT_TRUE(ReadSettingsText(written, read, error)) << error;
        for (const Setting n : kAllSettings) {
            if (IsSecretSetting(n)) {
                continue; // "*" keeps what the target holds
            }
            ASSERT_EQ(read.GetSettingText(n), settings.GetSettingText(n)) << ToNumber(n);
            ASSERT_EQ(read.GetSettingNumber(n), settings.GetSettingNumber(n)) << ToNumber(n);
        }
        EXPECT_TRUE(read.DownloadRules() == settings.DownloadRules());
        EXPECT_TRUE(read.UploadRules() == settings.UploadRules());
        EXPECT_EQ(WriteSettingsText(read, "test"), written);
    }
}

TEST(SettingsText, NamesAndNumbersFindTheirSetting)
{
    EXPECT_EQ(FindSetting("2"), Setting::NumberOfThreads);
    EXPECT_EQ(FindSetting("number of threads"), Setting::NumberOfThreads);
    EXPECT_EQ(FindSetting("Buffer Size"), Setting::BufferSize);
    EXPECT_EQ(FindSetting("0"), std::nullopt);
    EXPECT_EQ(FindSetting("61"), std::nullopt);
    EXPECT_EQ(FindSetting("Threads"), std::nullopt);
}

TEST(SettingsText, MoreThanABlockCarriesIsRefusedAtItsLine)
{
    const CEnglishTexts english;
    const std::string rule = "rule = " + std::string(26, '0') + "\n";
    std::string rules = "[download-rules]\n";
    for (std::size_t i = 0; i < CServerSettings::kMaxRules; ++i) {
        rules += rule;
    }
    const std::string longText =
        "[settings]\n16 = \"" + std::string(CServerSettings::kMaxTextBytes + 1, 'x') + "\"\n";
    std::string fullBlock = "[settings]\n";
    for (int n : {13, 16}) {
        fullBlock +=
            std::to_string(n) + " = \"" + std::string(CServerSettings::kMaxTextBytes / 2 + 1, 'x') + "\"\n";
    }
    const struct
    {
        std::string document;
        const char* says; // nullptr: it reads
    } cases[] = {
        {rules, nullptr},
        {rules + rule, "line 65538: more than 65535 rules in [download-rules]: a block carries no more"},
        {longText, "line 3: Initial Welcome Message takes at most 16777215 bytes"},
        {fullBlock, "line 4: the settings take more than the 16777215 bytes of one block"},
    };
    for (const auto& c : cases) {
        CServerSettings settings;
        std::string error;
        EXPECT_EQ(ReadSettingsText("# Quarrow server settings\n" + c.document, settings, error),
                  c.says == nullptr)
            << error;
        if (c.says != nullptr) {
            EXPECT_EQ(error, c.says);
        }
    }
}

// Documents of many records, and of records with long lists and texts, each one line past what
// an accounts block carries: refused at that line, before the rest is read or checked.
TEST(AccountsText, MoreThanABlockCarriesIsRefusedAtItsLine)
{
    const CEnglishTexts english;
    const auto records = [](const char* kind, std::size_t count) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i) {
            out += std::string("[") + kind + " \"" + std::to_string(i) + "\"]\n";
        }
        return out;
    };
    // With an empty key the result starts with " =" and the entries follow; the callers cut those
    // two characters and append the bare entries to the folder line.
    const auto list = [](const char* key, std::size_t count) {
        std::string out = std::string(key) + " =";
        for (std::size_t i = 0; i < count; ++i) {
            out += " \"\"";
        }
        return out + "\n";
    };
    std::string rules;
    for (std::size_t i = 0; i <= wire::kMaxCount; ++i) {
        rules += "uploadRule = " + std::string(26, '0') + "\n";
    }
    std::string bulky;
    for (int i = 0; i < 260; ++i) {
        bulky += "[group \"" + std::to_string(i) + "\"]\ndescription = \"" + std::string(65000, 'd') + "\"\n";
    }
    // The path and ten numbers are 11 values. With 65535 entries after them the line holds 65546,
    // the most a line may have; one entry more breaks that limit, so the message is the line's and
    // not the list's.
    const std::string folder = "folder = \"/srv\" 1 1 1 1 1 1 1 1 1 1";
    const struct
    {
        std::string document;
        const char* says; // nullptr: it reads
    } cases[] = {
        {records("group", 65535) + records("user", 65535), nullptr},
        {records("group", 65536), "line 65537: more than 65535 groups: a block carries no more"},
        {records("user", 65536), "line 65537: more than 65535 users: a block carries no more"},
        {"[group \"g\"]\n" + list("allowedAddresses", 65535), nullptr},
        {"[group \"g\"]\n" + list("deniedAddresses", 65536),
         "line 3: a list of more than 65535 entries: a block carries no more"},
        {"[user \"u\"]\n" + folder + list("", 65535).substr(2), nullptr},
        {"[user \"u\"]\n" + folder + list("", 65536).substr(2), "line 3: more than 65546 values"},
        {"[user \"u\"]\n" + rules, "line 65538: a list of more than 65535 entries: a block carries no more"},
        {"[user \"u\"]\npassword = \"" + std::string(65536, 'p') + "\"",
         "line 3: a text of more than 65535 bytes: a block carries no more"},
        {bulky, "line 519: the accounts take more than the 16777215 bytes of one block"},
    };
    for (const auto& c : cases) {
        std::vector<t_group> groups;
        std::vector<t_user> users;
        std::string error;
        EXPECT_EQ(ReadAccountsText("# Quarrow server accounts\n" + c.document, groups, users, error),
                  c.says == nullptr)
            << error;
        if (c.says != nullptr) {
            EXPECT_EQ(error, c.says);
        }
    }
}

TEST(AccountsText, WholeBlocksRoundTripByteForByte)
{
    std::mt19937 random(3);
    // Round 0 has one group, two users and no folders; round 9 has 10 groups and 29 users, with
    // nine folders in every record.
    for (int round = 0; round < 10; ++round) {
        std::vector<t_group> groups(1 + round);
        std::vector<t_user> users(2 + 3 * round);
        // Groups and users go through the same code, so a user record must stay usable as a
        // t_group&. Names and passwords are set by the callers.
        auto fill = [&](t_group& record, int index) {
            record.description = AwkwardText(random, 40);
            record.maxConnections = index % 2 ? INT32_MAX : INT32_MIN;
            record.maxConnectionsPerAddress = static_cast<int>(random());
            record.ignoreServerUserLimit = index % 3;
            record.accessEnabled = 2;
            record.speedLimitMode[0] = 3;
            record.fixedSpeedLimit[1] = 65535;
            record.allowedAddresses = {AwkwardText(random, 10), "1.2.3.4"};
            record.deniedAddresses = {"*"};
            for (int f = 0; f < round; ++f) {
                t_sharedfolder folder;
                folder.path = AwkwardText(random, 30);
                folder.aliases = {AwkwardText(random, 5), "/x"};
                folder.SetPermissionWord(static_cast<std::uint16_t>(random()));
                record.folders.push_back(folder);
            }
            CSpeedLimit rule;
            rule.speed = index;
            record.speedLimitRules[index % 2].push_back(rule);
        };
        for (std::size_t i = 0; i < groups.size(); ++i) {
            // The number keeps the names apart: no piece of the random tail contains a digit, so
            // record 1 cannot become record 10.
            groups[i].groupName = "组" + std::to_string(i) + AwkwardText(random, 6);
            fill(groups[i], static_cast<int>(i));
        }
        for (std::size_t i = 0; i < users.size(); ++i) {
            users[i].userName = "用户" + std::to_string(i) + AwkwardText(random, 6);
            users[i].groupName = groups[i % groups.size()].groupName;
            users[i].password = "0123456789abcdef0123456789abcdef";
            fill(users[i], static_cast<int>(i));
        }
        std::vector<std::uint8_t> before;
        ASSERT_TRUE(BuildAccountsBlock(groups, users, before));

        const std::string written = WriteAccountsText(groups, users, "test");
        std::vector<t_group> readGroups;
        std::vector<t_user> readUsers;
        std::string error;
        ASSERT_TRUE(ReadAccountsText(written, readGroups, readUsers, error)) << error;
        std::vector<std::uint8_t> after;
        ASSERT_TRUE(BuildAccountsBlock(readGroups, readUsers, after));
        // Comparing the blocks instead of the records covers whatever the wire form carries,
        // without a list of fields here.
        EXPECT_EQ(after, before);
        EXPECT_EQ(WriteAccountsText(readGroups, readUsers, "test"), written);

        // The export streams the text of the block as it decodes, straight from the block.
        std::vector<t_group> decodedGroups;
        std::vector<t_user> decodedUsers;
        // The records hold values picked for the text form, so the parser may refuse the block.
        // Either way the stream has to agree: written where the parser accepts, a bad block where
        // it does not. The text is compared with the decoded records, because those are what the
        // stream can know.
        const bool decodes = ParseAccountsBlock(before.data(), before.size(), decodedGroups, decodedUsers);
        std::string streamed;
        EXPECT_EQ(WriteAccountsTextFromBlock(before.data(), before.size(), "test",
                                             [&](std::string_view piece) {
                                                 streamed += piece;
                                                 return true;
                                             }),
                  decodes ? AccountsTextResult::Written : AccountsTextResult::BadBlock);
        if (decodes) {
            EXPECT_EQ(streamed, WriteAccountsText(decodedGroups, decodedUsers, "test"));
        }
    }
}

// The export of a large block goes out in pieces of about the same size, never whole; a block
// cut short or a sink that fails stops it.
TEST(AccountsText, ExportFromABlockGoesOutInBoundedPieces)
{
    std::vector<t_group> groups(1);
    groups[0].groupName = "staff";
    std::vector<t_user> users(5000);
    for (std::size_t i = 0; i < users.size(); ++i) {
        users[i].userName = "user" + std::to_string(i);
        users[i].folders.resize(3);
        for (t_sharedfolder& folder : users[i].folders) {
            folder.path = "/srv/ftp/" + users[i].userName;
        }
    }
    std::vector<std::uint8_t> block;
    ASSERT_TRUE(BuildAccountsBlock(groups, users, block));
    std::vector<t_group> decodedGroups;
    std::vector<t_user> decodedUsers;
    ASSERT_TRUE(ParseAccountsBlock(block.data(), block.size(), decodedGroups, decodedUsers));
    const std::string whole = WriteAccountsText(groups, users, "");
    // The bound on a piece means something only for a text of many pieces, and the failing sink
    // below needs at least three calls.
    ASSERT_GT(whole.size(), 10 * kAccountsTextPiece);

    std::vector<std::size_t> sizes;
    std::string streamed;
    ASSERT_EQ(WriteAccountsTextFromBlock(block.data(), block.size(), "",
                                         [&](std::string_view piece) {
                                             sizes.push_back(piece.size());
                                             streamed += piece;
                                             return true;
                                         }),
              AccountsTextResult::Written);
    EXPECT_EQ(streamed, whole);
    for (const std::size_t size : sizes) {
        EXPECT_LT(size, kAccountsTextPiece + 4096);
    }

    int calls = 0;
    // The sink takes two pieces and refuses the third, which must end the export as a failed write
    // and not as a bad block.
    EXPECT_EQ(WriteAccountsTextFromBlock(block.data(), block.size(), "",
                                         [&](std::string_view) { return ++calls < 3; }),
              AccountsTextResult::WriteFailed);
    EXPECT_EQ(calls, 3) << "nothing more is made once a piece could not be written";

    std::string cut;
    EXPECT_EQ(WriteAccountsTextFromBlock(block.data(), block.size() / 2, "",
                                         [&](std::string_view piece) {
                                             cut += piece;
                                             return true;
                                         }),
              AccountsTextResult::BadBlock);
    // Searching from position 0 can match only there, so this asks whether the whole text starts
    // with what was streamed; nothing streamed would pass too.
    EXPECT_EQ(whole.rfind(cut, 0), 0u) << "what came before the fault is the export's beginning";
}

// An export that gives up half way leaves the file it would have replaced as it was.
TEST(ExportFile, AnExportThatGivesUpLeavesTheFileAsItWas)
{
    TempFolder folder;
    const std::string path = folder.File("accounts.txt");
    WriteTextFile(path, "the export of yesterday\n");
    // The producer has handed over 100000 bytes before it gives up, so the old file must survive
    // data already accepted, not just an early refusal. The sink's answer is not needed, as the
    // result is false either way.
    const bool produced = WriteExportPieces(path, [](const std::function<bool(std::string_view)>& sink) {
        sink(std::string(100000, 'x'));
        return false; // as a block that turns out malformed
    });
    EXPECT_FALSE(produced);
    EXPECT_EQ(ReadTextFile(path), "the export of yesterday\n");
    // The two pieces are joined in order and replace the old text instead of following it. The &&
    // reports a refused piece as failure and hands over no further one.
    EXPECT_TRUE(WriteExportPieces(path, [](const std::function<bool(std::string_view)>& sink) {
        return sink("new ") && sink("text\n");
    }));
    EXPECT_EQ(ReadTextFile(path), "new text\n");
}

} // namespace
