#pragma once
// Where the interface settings file and the password key live.

#include <filesystem>

inline constexpr char kOptionsFileName[] = "Quarrow Server Interface.xml";
inline constexpr char kOptionsFolderName[] = "Quarrow Server Interface";
inline constexpr char kPasswordKeyFileName[] = "password.key";

// Environment variables that name another settings file or key file (tests, the demo).
inline constexpr char kOptionsFileVariable[] = "QUARROW_INTERFACE_SETTINGS";
inline constexpr char kPasswordKeyVariable[] = "QUARROW_INTERFACE_KEY";

// The folder of the running executable; empty when it cannot be found.
std::filesystem::path ExecutableDirectory();

// $XDG_CONFIG_HOME (when absolute) or ~/.config, then the program's own folder.
std::filesystem::path UserConfigDirectory();

// The settings file beside the executable when it already exists there or that folder is
// writable (the traditional place), otherwise in the user's configuration folder.
std::filesystem::path ChooseOptionsFile(const std::filesystem::path& executableDir,
                                        const std::filesystem::path& userConfigDir);

// The settings file this run uses: the environment's choice, or ChooseOptionsFile.
std::filesystem::path DefaultOptionsFile();

// The password key: the environment's choice, or password.key in the user's configuration folder.
std::filesystem::path DefaultPasswordKeyFile();
