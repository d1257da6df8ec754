/*
 * Tests where the settings and the password key are kept: beside the program, in the user's
 * configuration folder, or wherever environment variables say. Folder choice and the move from an
 * earlier folder run on temporary directories passed in as arguments, while the tests of the
 * default paths change the environment through a guard that restores it. The last test covers the
 * lenient number parser, which stops at the first character that does not fit and clamps values
 * too large for 64 bits.
 */
#include "local/OptionsLocation.h"

#include "OptionsTestSupport.h"
#include "local/OptionsDocument.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv
{
public:
    // A null value removes the variable, which is different from setting it to an empty string;
    // the XDG test uses both.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied at once, because the pointer from getenv may no longer be valid
        // after the setenv below.
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        // An empty optional means the variable did not exist, so it is removed again and not left
        // behind as an empty string.
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name has to outlive the object. The tests pass literals and
    // constants.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(OptionsLocation, BesideTheProgramOnlyWhenAPortableCopyIsThere)
{
    TempDir dir;
    const auto exeDir = dir.path() / "bin";
    const auto configDir = dir.path() / "config";
    // The configuration folder is deliberately not created: the choice names a path in it whether
    // or not it exists.
    std::filesystem::create_directories(exeDir);
    // A writable program folder is no reason to put the file there.
    EXPECT_EQ(ChooseOptionsFile(exeDir, configDir), configDir / "Quarrow Server Interface.xml");
    WriteText(exeDir / "Quarrow Server Interface.xml", "<QuarrowServer/>");
    EXPECT_EQ(ChooseOptionsFile(exeDir, configDir), exeDir / "Quarrow Server Interface.xml");
    // A program folder that does not exist, and an empty path for an unknown one, both fall back
    // to the configuration folder.
    EXPECT_EQ(ChooseOptionsFile(dir.path() / "missing", configDir),
              configDir / "Quarrow Server Interface.xml");
    EXPECT_EQ(ChooseOptionsFile({}, configDir), configDir / "Quarrow Server Interface.xml");
}

TEST(OptionsLocation, FilesOfTheEarlierFolderMoveOnceWithTheirKey)
{
    TempDir dir;
    const auto earlier = dir.path() / "Quarrow Server Interface";
    const auto config = dir.path() / "quarrow-server-interface";
    std::filesystem::create_directories(earlier);
    WriteText(earlier / "Quarrow Server Interface.xml", "settings");
    WriteText(earlier / "password.key", std::string(32, 'k'));

    const auto moved = MoveEarlierOptionsFiles(earlier, config);
    // The settings file comes first in the result, which the next check relies on. The key has to
    // move as well, since a sealed password cannot be opened without it.
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].to, config / "Quarrow Server Interface.xml");
    EXPECT_EQ(ReadText(config / "Quarrow Server Interface.xml"), "settings");
    EXPECT_EQ(ReadText(config / "password.key"), std::string(32, 'k'));
    EXPECT_EQ(FileMode(config), 0700u);
    EXPECT_FALSE(std::filesystem::exists(earlier)) << "an emptied earlier folder goes";

    // Files the new folder already has are never replaced.
    std::filesystem::create_directories(earlier);
    // The same name now exists in both folders. Nothing is moved, the result is empty and both
    // files keep their content.
    WriteText(earlier / "Quarrow Server Interface.xml", "older");
    EXPECT_TRUE(MoveEarlierOptionsFiles(earlier, config).empty());
    EXPECT_EQ(ReadText(config / "Quarrow Server Interface.xml"), "settings");
    EXPECT_EQ(ReadText(earlier / "Quarrow Server Interface.xml"), "older");
    EXPECT_TRUE(MoveEarlierOptionsFiles(dir.path() / "none", config).empty());
}

TEST(OptionsLocation, UserConfigurationFollowsXdgRules)
{
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg/config");
        EXPECT_EQ(UserConfigDirectory(), std::filesystem::path("/xdg/config/quarrow-server-interface"));
        EXPECT_EQ(EarlierConfigDirectory(), std::filesystem::path("/xdg/config/Quarrow Server Interface"));
    }
    // Declared outside the loop so that it holds for all three rounds.
    ScopedEnv home("HOME", "/home/someone");
    // Unset, empty and relative values all count as not given. The cast is needed because a bare
    // nullptr has another type than the strings, and the list's element type could not be deduced.
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv xdg("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(UserConfigDirectory(),
                  std::filesystem::path("/home/someone/.config/quarrow-server-interface"));
    }
}

TEST(OptionsLocation, EnvironmentNamesOtherFiles)
{
    {
        ScopedEnv settings(kOptionsFileVariable, "/tmp/demo/settings.xml");
        ScopedEnv key(kPasswordKeyVariable, "/tmp/demo/demo.key");
        EXPECT_EQ(DefaultOptionsFile(), std::filesystem::path("/tmp/demo/settings.xml"));
        EXPECT_EQ(DefaultPasswordKeyFile(), std::filesystem::path("/tmp/demo/demo.key"));
    }
    // Both variables are cleared so that values from the environment the tests run in cannot
    // affect the defaults.
    ScopedEnv settings(kOptionsFileVariable, nullptr);
    ScopedEnv key(kPasswordKeyVariable, nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(DefaultPasswordKeyFile(), std::filesystem::path("/xdg/quarrow-server-interface/password.key"));
    EXPECT_EQ(DefaultOptionsFile().filename(), "Quarrow Server Interface.xml");
}

TEST(ParseLeadingInt64, ReadsTheLeadingNumber)
{
    // Blanks before the sign are skipped, so "  -17x" gives -17, and "12 34" stops at the inner
    // blank. One above the largest value stays at INT64_MAX and does not wrap to a negative
    // number.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"0", 0},
        {"42", 42},
        {"  -17x", -17},
        {"+8", 8},
        {"", 0},
        {"-", 0},
        {"abc", 0},
        {"12 34", 12},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"-99999999999999999999", INT64_MIN},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ParseLeadingInt64(text), value) << text;
    }
}

} // namespace
