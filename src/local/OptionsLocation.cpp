#include "local/OptionsLocation.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path environmentPath(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? fs::path(value) : fs::path();
}

fs::path homeDirectory()
{
    fs::path home = environmentPath("HOME");
    if (!home.empty()) {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return {};
}

} // namespace

fs::path ExecutableDirectory()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

fs::path UserConfigDirectory()
{
    fs::path base = environmentPath("XDG_CONFIG_HOME");
    // Relative values are invalid and must be ignored.
    if (base.empty() || base.is_relative()) {
        base = homeDirectory() / ".config";
    }
    return base / kOptionsFolderName;
}

fs::path ChooseOptionsFile(const fs::path& executableDir, const fs::path& userConfigDir)
{
    if (!executableDir.empty()) {
        const fs::path beside = executableDir / kOptionsFileName;
        std::error_code ec;
        if (fs::exists(beside, ec) || ::access(executableDir.c_str(), W_OK) == 0) {
            return beside;
        }
    }
    return userConfigDir / kOptionsFileName;
}

fs::path DefaultOptionsFile()
{
    fs::path chosen = environmentPath(kOptionsFileVariable);
    if (!chosen.empty()) {
        return chosen;
    }
    return ChooseOptionsFile(ExecutableDirectory(), UserConfigDirectory());
}

fs::path DefaultPasswordKeyFile()
{
    fs::path chosen = environmentPath(kPasswordKeyVariable);
    if (!chosen.empty()) {
        return chosen;
    }
    return UserConfigDirectory() / kPasswordKeyFileName;
}
