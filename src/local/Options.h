#pragma once
// The interface's own settings (not the server's), cached from a small XML file that every
// change is written through to at once.

#include "local/OptionsDocument.h"
#include "local/OptionsPasswordCipher.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Receives the lines the settings have for the status log about their own files (a failed
// save, where the password is kept ...): the text and the log's line type (0 information,
// 1 error).
using OptionsReporter = std::function<void(const std::string& text, int type)>;

namespace tinyxml2 {
class XMLDocument;
}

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
        // The main window's layout as the window layer saves it (base64 of its own bytes).
        MainWindowGeometry = 8,
        MainWindowState = 9,
        MainWindowSplitter = 10,
        UsersListColumns = 11,
    };

    // The settings file and key file of this user and program (see OptionsLocation.h).
    COptions();
    COptions(std::filesystem::path settingsFile, std::filesystem::path keyFile);

    // The file is read on the first call of any of these and never again during the run.
    // Indexes outside the table read as empty text or 0 and are not stored.
    std::string GetOptionText(int index);
    std::int64_t GetOptionNumber(int index);
    void SetOptionText(int index, std::string_view text);
    void SetOptionNumber(int index, std::int64_t value);

    // Lines reported before a reporter is set are kept and handed to it when it is.
    void SetReporter(OptionsReporter reporter);
    void Report(const std::string& text, int type);

    const std::filesystem::path& SettingsFile() const { return m_settingsFile; }
    const std::filesystem::path& PasswordKeyFile() const { return m_cipher.KeyFile(); }

private:
    void EnsureRead();
    void ReadFile();
    t_optionvalue& CachedValue(int index);
    // Reloads the file, changes the one item and saves; a failure leaves the file as it was.
    void WriteItem(int index, OptionKind kind, const std::string& value);
    bool CreateEmptyFile();
    // Prints and stores the document; a failure is reported once per kind until a save works.
    bool SaveDocument(tinyxml2::XMLDocument& doc);
    // kind: an errno value or one of the file's own failures (see Options.cpp).
    void ReportSaveFailure(int kind, const std::string& reason);
    void KeepDamagedFileAside(const std::string& why);

    std::filesystem::path m_settingsFile;
    COptionsPasswordCipher m_cipher;
    OptionValues m_values;
    OptionsReporter m_reporter;
    std::vector<std::pair<std::string, int>> m_unreported;
    std::set<int> m_reportedFailures; // kinds of save failure already reported
    bool m_read = false;
    bool m_passwordInClearText = false;
};
