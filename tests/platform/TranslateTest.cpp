/*
 * Checks how program texts get from Chinese to English. Catalogues compiled on the spot by msgfmt
 * are read back with CMessageCatalogue, first whole and then cut or damaged. Other tests cover the
 * choice of language from environment variables, translation through the built catalogue, and the
 * filling of numbered places in a text. Language and environment are state of the whole process,
 * so CEnvironment restores the variables and the translation test ends by switching back to
 * Chinese.
 */
#include "platform/Translate.h"

#include "platform/MessageCatalogue.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <unistd.h>

namespace {

// Compiles a catalogue with the real msgfmt, so the reader is checked against what the build makes.
std::string CompileCatalogue(const std::string& po, const std::string& endianness)
{
    // mkdtemp writes the generated name over the six X's, so it needs a writable string and not a
    // literal.
    std::string pattern = ::testing::TempDir() + "catalogue-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern.data());
    const auto source = folder / "test.po";
    const auto compiled = folder / ("test-" + endianness + ".mo");
    // The unnamed stream is closed at the end of this statement, so the source is completely
    // written before msgfmt opens it.
    std::ofstream(source) << po;
    const std::string command =
        "msgfmt --endianness=" + endianness + " -o '" + compiled.string() + "' '" + source.string() + "'";
    // A failure here does not stop the helper. If msgfmt is absent, the result is an empty string
    // and the caller's own checks fail as well.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream file(compiled, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::filesystem::remove_all(folder);
    return bytes;
}

// Holds four messages that can be found: the same msgid under two contexts, one without a context,
// and a plural. The header entry and the untranslated text do not count, and the test of cut
// catalogues relies on that number.
const char* const kTestPo = R"(msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgctxt "page"
msgid "已登录"
msgstr "Logged on"

msgctxt "other page"
msgid "已登录"
msgstr "Signed in"

msgid "没有上下文"
msgstr "No context"

msgctxt "page"
msgid "未翻译"
msgstr ""

msgctxt "page"
msgid "%1 个文件"
msgid_plural "%1 个文件"
msgstr[0] "%1 file"
msgstr[1] "%1 files"
)";

// Turns a null result into visible text, so a missing message shows up as a failed comparison
// instead of a null dereference.
std::string Found(const CMessageCatalogue& catalogue, std::string_view context, std::string_view msgid)
{
    const std::string* translation = catalogue.Find(context, msgid);
    return translation ? *translation : "(none)";
}

// Sets an environment variable for one test and puts it back afterwards.
class CEnvironment
{
public:
    ~CEnvironment()
    {
        // An empty optional means the variable did not exist before, so it is removed again rather
        // than set to an empty text; the language rules tested below are given unset and empty
        // values separately.
        for (const auto& [name, value] : m_saved) {
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        }
    }
    void Set(const std::string& name, const char* value)
    {
        // Only the first Set of a name saves the old value. A second one would otherwise save the
        // test's own value and restore that at the end.
        if (!m_saved.contains(name)) {
            const char* old = std::getenv(name.c_str());
            // The text is copied because the pointer from getenv may become invalid once the
            // variable is changed.
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        // A null value removes the variable.
        value ? setenv(name.c_str(), value, 1) : unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

} // namespace

TEST(MessageCatalogue, ReadsWhatMsgfmtWritesInEitherByteOrder)
{
    // The file's byte order is independent of the machine's, so one of the two rounds makes the
    // reader swap its numbers.
    for (const char* endianness : {"little", "big"}) {
        const auto catalogue = CMessageCatalogue::FromBytes(CompileCatalogue(kTestPo, endianness));
        ASSERT_TRUE(catalogue.has_value()) << endianness;
        EXPECT_EQ(Found(*catalogue, "page", "已登录"), "Logged on");
        EXPECT_EQ(Found(*catalogue, "other page", "已登录"), "Signed in");
        EXPECT_EQ(Found(*catalogue, "", "没有上下文"), "No context") << "no context is the empty one";
        EXPECT_EQ(Found(*catalogue, "page", "%1 个文件"), "%1 file") << "the first form of a plural";
        EXPECT_EQ(catalogue->Find("page", "未翻译"), nullptr) << "msgfmt leaves untranslated ones out";
        EXPECT_EQ(catalogue->Find("no such page", "已登录"), nullptr);
        EXPECT_EQ(catalogue->Find("page", ""), nullptr) << "the header is not a message";
    }
}

// Every cut of a good catalogue, and a few damaged words, are refused or read without reading past
// the bytes (the fuzz target tries the rest).
TEST(MessageCatalogue, RefusesBytesThatAreNotACatalogue)
{
    const std::string good = CompileCatalogue(kTestPo, "little");
    for (std::size_t length = 0; length < good.size(); ++length) {
        const auto cut = CMessageCatalogue::FromBytes(std::string_view(good).substr(0, length));
        // A cut that loses nothing essential may still be read, but it can't yield more than the
        // four messages of the test catalogue.
        EXPECT_TRUE(!cut || cut->size() <= 4) << length;
    }
    EXPECT_FALSE(CMessageCatalogue::FromBytes(""));
    EXPECT_FALSE(CMessageCatalogue::FromBytes("not a catalogue at all, only text"));
    std::string hugeCount = good;
    // Bytes 8 to 11 hold the number of messages. In little-endian order these make 0x7fffffff, far
    // more than the file could contain, so the count must be checked before it is used for sizes
    // or offsets.
    hugeCount.replace(8, 4, "\xff\xff\xff\x7f");
    EXPECT_FALSE(CMessageCatalogue::FromBytes(hugeCount));
    std::string laterRevision = good;
    // Bytes 4 to 7 hold the format revision, with the major number in the upper half: 00 00 02 00
    // reads as 0x00020000, major 2. The explicit length of 4 is needed because the literal
    // contains NUL bytes.
    laterRevision.replace(4, 4, std::string("\0\0\2\0", 4));
    EXPECT_FALSE(CMessageCatalogue::FromBytes(laterRevision));
    // An unreadable file gives an empty catalogue, whereas unusable bytes give no catalogue at
    // all.
    EXPECT_EQ(CMessageCatalogue::FromFile("/nonexistent/catalogue.mo").size(), 0u);
}

// Read as gettext reads the environment, but without needing the locale to be generated.
TEST(TextLanguageFromEnvironment, FollowsLanguageAndTheLocaleVariables)
{
    // One setting of the four variables, where null means unset, and the language it must lead to.
    struct t_case
    {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        TextLanguage expected;
    };
    constexpr auto zh = TextLanguage::Chinese;
    constexpr auto en = TextLanguage::English;
    // LC_ALL goes before LC_MESSAGES, and that before LANG; an empty LC_ALL is passed over like an
    // unset one. LANGUAGE is a list read from the left, skipping languages the program lacks:
    // de:en_GB gives English even with a Chinese LANG, while de:fr has no match and leaves the
    // choice to LANG. The language part must match as a whole, so zhx_XX is not Chinese.
    const t_case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, en},
        {nullptr, nullptr, nullptr, "C", en},
        {nullptr, nullptr, nullptr, "C.UTF-8", en},
        {nullptr, nullptr, nullptr, "POSIX", en},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", en},
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", zh},
        {nullptr, nullptr, nullptr, "zh_TW", zh},
        {nullptr, nullptr, nullptr, "zh", zh},
        {nullptr, nullptr, nullptr, "zhx_XX", en},
        {nullptr, nullptr, "zh_CN.UTF-8", "en_US.UTF-8", zh},
        {nullptr, "en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", en},
        {nullptr, "", "zh_CN.UTF-8", "en_US.UTF-8", zh},
        {"zh_CN:en", nullptr, nullptr, "en_US.UTF-8", zh},
        {"zh_CN:en", nullptr, nullptr, "C", en}, // LANGUAGE counts only outside the C locale
        {"en:zh_CN", nullptr, nullptr, "zh_CN.UTF-8", en},
        {"de:fr", nullptr, nullptr, "zh_CN.UTF-8", zh},
        {"de:en_GB", nullptr, nullptr, "zh_CN.UTF-8", en},
        {"", nullptr, nullptr, "zh_CN.UTF-8", zh},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so its destructor restores the variables before the next one.
        // All four are set each time, as a value inherited from the caller's shell would change
        // the result.
        CEnvironment environment;
        environment.Set("LANGUAGE", c.language);
        environment.Set("LC_ALL", c.lcAll);
        environment.Set("LC_MESSAGES", c.lcMessages);
        environment.Set("LANG", c.lang);
        EXPECT_EQ(TextLanguageFromEnvironment(), c.expected)
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

// The built catalogue, found beside the program whatever the process locale is.
TEST(Translate, ChineseIsTheSourceAndEnglishComesFromTheCatalogue)
{
    CEnvironment environment;
    // Removed so that a setting inherited from the shell can't influence which catalogue is found.
    environment.Set("QUARROW_LOCALEDIR", nullptr);
    EXPECT_EQ(CurrentTextLanguage(), TextLanguage::Chinese) << "Chinese until chosen";
    EXPECT_EQ(Translate("quarrow-admin", "请用 quarrow-admin --help 查看用法。"),
              "请用 quarrow-admin --help 查看用法。");
    SetTextLanguage(TextLanguage::English);
    EXPECT_EQ(Translate("quarrow-admin", "请用 quarrow-admin --help 查看用法。"),
              "Try quarrow-admin --help for the usage.");
    EXPECT_EQ(Translate("no such context", "请用 quarrow-admin --help 查看用法。"),
              "请用 quarrow-admin --help 查看用法。")
        << "a text the catalogue lacks stays as it is";
    // A table entry keeps context and source text and is translated when used: the same constant
    // gives English here and Chinese after the language is switched back.
    constexpr t_translatable table[] = {
        TranslatableText("quarrow-admin", "请用 quarrow-admin --help 查看用法。")};
    EXPECT_EQ(Translate(table[0]), "Try quarrow-admin --help for the usage.");
    SetTextLanguage(TextLanguage::Chinese);
    EXPECT_EQ(Translate(table[0]), "请用 quarrow-admin --help 查看用法。");
}

TEST(FillText, PutsEachValueInItsPlace)
{
    EXPECT_EQ(FillText("%2 of %1", {"a", "b"}), "b of a");
    EXPECT_EQ(FillText("%1%1 %3 100%", {"x", "y"}), "xx %3 100%") << "a missing value leaves its mark";
    // The text is scanned once: the value %2 put in for %1 stays as it is, so user data that
    // contains a mark can't pull in another value.
    EXPECT_EQ(FillText("%1", {"%2"}), "%2") << "values are not filled again";
    EXPECT_EQ(FillText("", {}), "");
}
