#pragma once
// The interface's own settings (not the server's), cached from a small XML file that every
// change is written through to at once.

#include "local/OptionsDocument.h"
#include "local/OptionsPasswordCipher.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class COptions
{
public:
    enum Item : int {
        StartMinimized = 1,
        LastServerAddress = 2,
        LastServerPort = 3,
        LastServerPassword = 4,
        AlwaysUseLastServer = 5,
        UserSorting = 6,
        FilenameDisplay = 7,
    };

    // The settings file and key file of this user and program (see OptionsLocation.h).
    COptions();
    COptions(std::filesystem::path settingsFile, std::filesystem::path keyFile);

    // The file is read on the first call of any of these and never again during the run.
    // Indexes outside 1 to 7 read as empty text or 0 and are not stored.
    std::string GetOptionText(int index);
    std::int64_t GetOptionNumber(int index);
    void SetOptionText(int index, std::string_view text);
    void SetOptionNumber(int index, std::int64_t value);

    const std::filesystem::path& SettingsFile() const { return m_settingsFile; }
    const std::filesystem::path& PasswordKeyFile() const { return m_cipher.KeyFile(); }

private:
    void EnsureRead();
    void ReadFile();
    t_optionvalue& CachedValue(int index);
    // Reloads the file, changes the one item and saves; a failure leaves the file as it was.
    void WriteItem(int index, OptionKind kind, const std::string& value);
    bool CreateEmptyFile();

    std::filesystem::path m_settingsFile;
    COptionsPasswordCipher m_cipher;
    OptionValues m_values;
    bool m_read = false;
    bool m_passwordInClearText = false;
};
