#include "OptionsTestSupport.h"
#include "local/Options.h"

#include <gtest/gtest.h>
#include <system_error>
#include <vector>

namespace {

// The text goes into the XML unescaped, so it must not contain markup characters.
std::string Item(const std::string& text)
{
    return "<QuarrowServer><Settings><Item name=\"Last Server Password\" type=\"string\">" + text +
           "</Item></Settings></QuarrowServer>";
}

// Repeats one byte through the whole key: equal fill values give the same key, different ones
// different keys.
PasswordKey KeyOf(unsigned char fill)
{
    PasswordKey key;
    key.fill(fill);
    return key;
}

TEST(SealPassword, OpensOnlyUnderTheSameKey)
{
    const std::string passwords[] = {"", "a", "secret", "密码 with spaces & <markup>", std::string(300, 'p')};
    for (const std::string& password : passwords) {
        const auto sealed = SealPassword(KeyOf(1), password);
        ASSERT_TRUE(sealed.has_value());
        // With start position 0, rfind can match only at the very beginning, so this tests for a
        // prefix.
        EXPECT_EQ(sealed->rfind(kSealedPasswordPrefix, 0), 0u);
        EXPECT_EQ(OpenPassword(KeyOf(1), *sealed), password);
        // A wrong key must give no value at all. For the empty password, a returned empty string
        // would look just like success.
        EXPECT_FALSE(OpenPassword(KeyOf(2), *sealed).has_value()) << password;
    }
    // A fresh nonce each time: equal passwords do not give equal stored values.
    EXPECT_NE(SealPassword(KeyOf(1), "same"), SealPassword(KeyOf(1), "same"));
}

TEST(SealPassword, DamagedValuesDoNotOpen)
{
    const std::string sealed = *SealPassword(KeyOf(1), "secret");
    const std::string body = sealed.substr(kSealedPasswordPrefix.size());
    std::string flipped = sealed;
    // Changes a single bit behind the prefix and keeps the length, so neither of those two can
    // give this value away.
    flipped[kSealedPasswordPrefix.size() + 20] ^= 0x01;
    // The cases range from a bare prefix over cut, altered and too short bodies to the last one,
    // an intact body that must still be refused because its prefix is missing.
    const std::string cases[] = {
        std::string(kSealedPasswordPrefix),
        sealed.substr(0, sealed.size() - 4),
        flipped,
        std::string(kSealedPasswordPrefix) + "!!!!" + body.substr(4),
        std::string(kSealedPasswordPrefix) + body.substr(0, body.size() - 1),
        std::string(kSealedPasswordPrefix) + "AAAA",
        body,
    };
    for (const auto& value : cases) {
        EXPECT_FALSE(OpenPassword(KeyOf(1), value).has_value()) << value;
    }
}

// The key file lies in a subfolder that does not exist at first, so a save has to create both the
// folder and the key.
class OptionsPassword : public ::testing::Test
{
protected:
    std::filesystem::path file() const { return m_dir.path() / "settings.xml"; }
    std::filesystem::path keyFile() const { return m_dir.path() / "config" / "password.key"; }
    COptions open(const std::filesystem::path& key) const { return COptions(file(), key); }
    COptions open() const { return open(keyFile()); }

    TempDir m_dir;
};

TEST_F(OptionsPassword, IsNeverStoredInClearTextAndReadsBack)
{
    // The temporary COptions is gone at the end of this statement, so the lines below see what it
    // left on disk.
    open().SetOptionText(COptions::LastServerPassword, "hunter2");
    const std::string content = ReadText(file());
    EXPECT_EQ(content.find("hunter2"), std::string::npos) << content;
    EXPECT_NE(content.find(kSealedPasswordPrefix), std::string::npos) << content;
    EXPECT_EQ(open().GetOptionText(COptions::LastServerPassword), "hunter2");
    EXPECT_EQ(FileMode(keyFile()), 0600u);
    EXPECT_EQ(FileMode(keyFile().parent_path()), 0700u);
    EXPECT_EQ(FileMode(file()), 0600u);
}

TEST_F(OptionsPassword, ClearTextOfAnEarlierVersionIsSealedAtTheStart)
{
    WriteText(file(), Item("old-secret"));
    ::chmod(file().c_str(), 0644);
    std::vector<std::pair<std::string, int>> lines;
    {
        COptions options = open();
        options.SetReporter([&lines](const std::string& text, int type) { lines.emplace_back(text, type); });
        // Any first look at the settings, before anything is saved (a crash may follow).
        EXPECT_EQ(options.GetOptionNumber(COptions::StartMinimized), 0);
        const std::string content = ReadText(file());
        EXPECT_EQ(content.find("old-secret"), std::string::npos) << content;
        EXPECT_NE(content.find(kSealedPasswordPrefix), std::string::npos) << content;
        EXPECT_EQ(FileMode(file()), 0600u);
        EXPECT_EQ(options.GetOptionText(COptions::LastServerPassword), "old-secret");
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].second, 0);
    EXPECT_NE(lines[0].first.find("明文"), std::string::npos) << lines[0].first;
    EXPECT_EQ(open().GetOptionText(COptions::LastServerPassword), "old-secret");
}

TEST_F(OptionsPassword, AValueThatCannotBeOpenedReadsAsEmpty)
{
    open().SetOptionText(COptions::LastServerPassword, "mine");
    const std::string sealedFile = ReadText(file());

    // Each reads as empty and is said, with the reason, in red.
    const auto unopened = [this](const std::filesystem::path& key, const std::string& why) {
        COptions options = open(key);
        std::vector<std::pair<std::string, int>> lines;
        options.SetReporter([&lines](const std::string& text, int type) { lines.emplace_back(text, type); });
        EXPECT_EQ(options.GetOptionText(COptions::LastServerPassword), "") << why;
        ASSERT_EQ(lines.size(), 1u) << why;
        EXPECT_EQ(lines[0].second, 1) << why;
        EXPECT_NE(lines[0].first.find(why), std::string::npos) << lines[0].first;
    };
    const auto otherKey = m_dir.path() / "other.key"; // another user's
    WriteText(otherKey, std::string(32, 'k'));
    unopened(otherKey, "密钥不符或密码已损坏");
    unopened(m_dir.path() / "missing.key", std::generic_category().message(ENOENT));
    const auto shortKey = m_dir.path() / "short.key";
    WriteText(shortKey, "short");
    unopened(shortKey, "密钥不符或密码已损坏");
    // A damaged value.
    const std::string sealed = *SealPassword(KeyOf(7), "x");
    WriteText(file(), Item(sealed.substr(0, sealed.size() - 6)));
    unopened(keyFile(), "密钥不符或密码已损坏");

    WriteText(file(), sealedFile);
    EXPECT_EQ(open().GetOptionText(COptions::LastServerPassword), "mine");
}

TEST_F(OptionsPassword, ADamagedKeyIsReplacedWhenSaving)
{
    std::filesystem::create_directories(keyFile().parent_path());
    for (const std::string& damaged : {std::string("short"), std::string(1 << 20, 'k')}) {
        WriteText(keyFile(), damaged);
        open().SetOptionText(COptions::LastServerPassword, "fresh");
        EXPECT_EQ(std::filesystem::file_size(keyFile()), 32u) << damaged.size();
        EXPECT_EQ(open().GetOptionText(COptions::LastServerPassword), "fresh");
    }
}

TEST_F(OptionsPassword, APasswordThatCannotBeSealedIsStoredEmptyAndReported)
{
    const struct
    {
        const char* earlier;
        std::string stored; // the item as an earlier run left it
    } cases[] = {
        {"none", ""},
        {"clear text", Item("old-secret")},
        {"sealed", "sealed"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(m_dir.path() / "blocked");
        std::filesystem::remove(file());
        if (c.stored == "sealed") {
            open().SetOptionText(COptions::LastServerPassword, "old-secret");
        } else if (!c.stored.empty()) {
            WriteText(file(), c.stored);
        }
        // A file where the key's folder should be: no key can be read or made.
        WriteText(m_dir.path() / "blocked", "not a folder");
        const auto key = m_dir.path() / "blocked" / "password.key";
        COptions options = open(key);
        std::vector<std::pair<std::string, int>> lines;
        options.SetReporter([&](const std::string& text, int type) { lines.emplace_back(text, type); });
        options.SetOptionText(COptions::LastServerPassword, "unsaved");

        EXPECT_EQ(options.GetOptionText(COptions::LastServerPassword), "unsaved") << "kept for this run";
        const std::string content = ReadText(file());
        EXPECT_EQ(content.find("unsaved"), std::string::npos) << c.earlier;
        EXPECT_EQ(content.find("old-secret"), std::string::npos) << c.earlier;
        EXPECT_EQ(content.find(kSealedPasswordPrefix), std::string::npos) << c.earlier;
        EXPECT_NE(content.find("Last Server Password"), std::string::npos) << c.earlier;
        EXPECT_EQ(open().GetOptionText(COptions::LastServerPassword), "") << c.earlier;
        // A sealed one that cannot be opened under the blocked key is said too.
        ASSERT_EQ(lines.size(), c.stored == "sealed" ? 2u : 1u) << c.earlier;
        for (const auto& [text, type] : lines) {
            EXPECT_EQ(type, 1);
            EXPECT_NE(text.find(key.string()), std::string::npos) << text;
        }
        EXPECT_NE(lines.back().first.find(std::generic_category().message(ENOTDIR)), std::string::npos)
            << lines.back().first;
    }
}

} // namespace
