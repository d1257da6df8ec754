#pragma once
// Where the interface settings file and the password key live.

#include <filesystem>
#include <vector>

inline constexpr char kOptionsFileName[] = "Quarrow Server Interface.xml";
inline constexpr char kOptionsFolderName[] = "quarrow-server-interface";
// The folder name in the user's configuration that earlier versions used.
inline constexpr char kEarlierOptionsFolderName[] = "Quarrow Server Interface";
inline constexpr char kPasswordKeyFileName[] = "password.key";

// Environment variables that name another settings file or key file (tests, the demo).
inline constexpr char kOptionsFileVariable[] = "QUARROW_INTERFACE_SETTINGS";
inline constexpr char kPasswordKeyVariable[] = "QUARROW_INTERFACE_KEY";

// The folder of the running executable; empty when it cannot be found.
std::filesystem::path ExecutableDirectory();

// $XDG_CONFIG_HOME (when absolute) or ~/.config, then the program's own folder.
std::filesystem::path UserConfigDirectory();
// The same base with the folder name of earlier versions.
std::filesystem::path EarlierConfigDirectory();

// The settings file beside the executable only when one already exists there (a portable
// copy), otherwise in the user's configuration folder.
std::filesystem::path ChooseOptionsFile(const std::filesystem::path& executableDir,
                                        const std::filesystem::path& userConfigDir);

struct t_movedfile
{
    std::filesystem::path from;
    std::filesystem::path to;
};

// Moves the settings file and the key file of the earlier folder into `userConfigDir`, each
// only when the new folder has none of that name yet, so it happens once; the earlier folder
// goes when it is left empty. Returns what moved.
std::vector<t_movedfile> MoveEarlierOptionsFiles(const std::filesystem::path& earlierDir,
                                                 const std::filesystem::path& userConfigDir);

// True when neither environment variable names another file, so the files are where this
// user's program keeps them.
bool UsesDefaultOptionsFiles();

// The settings file this run uses: the environment's choice, or ChooseOptionsFile.
std::filesystem::path DefaultOptionsFile();

// The password key: the environment's choice, or password.key in the user's configuration folder.
std::filesystem::path DefaultPasswordKeyFile();
