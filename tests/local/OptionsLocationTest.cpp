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
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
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
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(OptionsLocation, PrefersTheExecutableFolderWhenUsable)
{
    TempDir dir;
    const auto exeDir = dir.path() / "bin";
    const auto configDir = dir.path() / "config";
    std::filesystem::create_directories(exeDir);
    EXPECT_EQ(ChooseOptionsFile(exeDir, configDir), exeDir / "Quarrow Server Interface.xml");
    // A folder that cannot take the file sends it to the user's configuration.
    EXPECT_EQ(ChooseOptionsFile(dir.path() / "missing", configDir),
              configDir / "Quarrow Server Interface.xml");
    EXPECT_EQ(ChooseOptionsFile({}, configDir), configDir / "Quarrow Server Interface.xml");
}

TEST(OptionsLocation, UserConfigurationFollowsXdgRules)
{
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg/config");
        EXPECT_EQ(UserConfigDirectory(), std::filesystem::path("/xdg/config/Quarrow Server Interface"));
    }
    ScopedEnv home("HOME", "/home/someone");
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv xdg("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(UserConfigDirectory(),
                  std::filesystem::path("/home/someone/.config/Quarrow Server Interface"));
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
    ScopedEnv settings(kOptionsFileVariable, nullptr);
    ScopedEnv key(kPasswordKeyVariable, nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(DefaultPasswordKeyFile(), std::filesystem::path("/xdg/Quarrow Server Interface/password.key"));
    EXPECT_EQ(DefaultOptionsFile().filename(), "Quarrow Server Interface.xml");
}

TEST(ParseLeadingInt64, ReadsTheLeadingNumber)
{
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
