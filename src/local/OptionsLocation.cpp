/*
 * Works out the paths of the settings file and the password key, and moves both out of the folder
 * used earlier. An environment variable that is set and not empty wins; otherwise a settings file
 * beside the executable is preferred to the one in the user's configuration folder. Only the move
 * changes anything on disk, and it has to run before the settings are first read for the moved
 * values to be seen.
 */
#include "local/OptionsLocation.h"

#include "local/OptionsFileIo.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path environmentPath(const char* name)
{
    const char* value = std::getenv(name);
    // Unset and empty both give an empty path, so callers need to test only for that.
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
        // The name points into the local buffer; the returned path copies it before the buffer
        // goes.
        return found->pw_dir;
    }
    return {};
}

fs::path configBase()
{
    fs::path base = environmentPath("XDG_CONFIG_HOME");
    // Relative values are invalid and must be ignored.
    if (base.empty() || base.is_relative()) {
        base = homeDirectory() / ".config";
    }
    return base;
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
    return configBase() / kOptionsFolderName;
}

fs::path EarlierConfigDirectory()
{
    return configBase() / kEarlierOptionsFolderName;
}

fs::path ChooseOptionsFile(const fs::path& executableDir, const fs::path& userConfigDir)
{
    if (!executableDir.empty()) {
        const fs::path beside = executableDir / kOptionsFileName;
        std::error_code ec;
        // The link itself is examined, not its target, so a link whose target is missing still
        // selects this place.
        if (fs::exists(fs::symlink_status(beside, ec))) {
            return beside;
        }
    }
    return userConfigDir / kOptionsFileName;
}

std::vector<t_movedfile> MoveEarlierOptionsFiles(const fs::path& earlierDir, const fs::path& userConfigDir)
{
    std::vector<t_movedfile> moved;
    std::error_code ec;
    if (earlierDir == userConfigDir || !fs::is_directory(earlierDir, ec)) {
        return moved;
    }
    for (const char* name : {kOptionsFileName, kPasswordKeyFileName}) {
        const fs::path from = earlierDir / name;
        const fs::path to = userConfigDir / name;
        // The new folder is made only once there is a file to move. Each file is handled
        // separately, so one can stay behind while the other moves.
        if (!fs::exists(fs::symlink_status(from, ec)) || !MakePrivateDirectories(userConfigDir)) {
            continue;
        }
        // Never over a file the new folder already has.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            moved.push_back({from, to});
        }
    }
    ::rmdir(earlierDir.c_str());
    return moved;
}

bool UsesDefaultOptionsFiles()
{
    return environmentPath(kOptionsFileVariable).empty() && environmentPath(kPasswordKeyVariable).empty();
}

fs::path DefaultOptionsFile()
{
    fs::path chosen = environmentPath(kOptionsFileVariable);
    if (!chosen.empty()) {
        return chosen;
    }
    return ChooseOptionsFile(ExecutableDirectory(), UserConfigDirectory());
}

// The key does not follow a settings file found beside the executable: it stays in the user's own
// folder, so copying the program's folder does not take the key along.
fs::path DefaultPasswordKeyFile()
{
    fs::path chosen = environmentPath(kPasswordKeyVariable);
    if (!chosen.empty()) {
        return chosen;
    }
    return UserConfigDirectory() / kPasswordKeyFileName;
}
