#pragma once
// The saved servers of an interface settings file with their passwords opened, read without
// touching the file: for readers that are not its owner (the shell tool's --server).

#include "local/SavedServers.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

class COptionsPasswordCipher;

// Most recent first; empty when the file is missing, too large or not XML. A password whose key
// cannot open it reads as empty.
std::vector<t_serverlogin> ReadSavedServerLogins(const std::filesystem::path& settingsFile,
                                                 COptionsPasswordCipher& cipher);

// The saved server of that name (names are matched exactly); nullopt when none has it.
std::optional<t_serverlogin> FindSavedServer(const std::vector<t_serverlogin>& servers,
                                             std::string_view name);
