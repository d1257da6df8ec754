#pragma once
// The interface's own settings (not the server's), cached from a small XML file that every
// change is written through to at once.

#include "local/OptionsDocument.h"
#include "local/OptionsPasswordCipher.h"
#include "local/PasswordStore.h"
#include "local/SavedServers.h"
#include "platform/Secret.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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
        // The kinds of desktop notification turned off, one bit each (0: all on).
        NotificationsOff = 12,
    };

    // The settings file and key file of this user and program (see OptionsLocation.h).
    COptions();
    COptions(std::filesystem::path settingsFile, std::filesystem::path keyFile);

    // The file is read on the first call of any of these and never again during the run.
    // Indexes outside the table read as empty text or 0 and are not stored.
    std::string GetOptionText(int index);
    // The administration password, kept out of core files (GetOptionText gives a plain copy).
    CSecret GetPassword();
    std::int64_t GetOptionNumber(int index);
    void SetOptionText(int index, std::string_view text);
    void SetOptionNumber(int index, std::int64_t value);

    // Lines reported before a reporter is set are kept and handed to it when it is.
    void SetReporter(OptionsReporter reporter);
    void Report(const std::string& text, int type);

    // From now on the password is kept in this store, and the settings file only notes that;
    // without one, or when it does not answer, the password is sealed into the file.
    void SetPasswordStore(std::unique_ptr<CPasswordStore> store);
    // The password's name in the store: one per settings file.
    std::string PasswordStoreKey() const;

    // The connect dialog's saved servers, most recent first, read from the file each time.
    std::vector<t_serverlogin> SavedServers();
    // Puts the server first in the saved list (see SavedServers.h), its password sealed as the
    // file's own password is when no secret store takes it.
    void RememberServer(const t_serverlogin& server);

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
    // The password the file notes as kept in the store, fetched on its first use.
    void FetchStoredPassword();
    // Puts the password into the store; false when there is none or it did not take it.
    // fromFile: it was kept in the file until now.
    bool StorePassword(std::string_view password, bool fromFile);
    // The form of the password for the file when no store takes it (empty when it cannot be
    // sealed, which is then reported).
    std::string SealedPasswordItem(std::string_view password);
    void ReportPasswordPlace(bool inStore);

    std::filesystem::path m_settingsFile;
    COptionsPasswordCipher m_cipher;
    OptionValues m_values; // all but the password, which is in m_password
    CSecret m_password;
    OptionsReporter m_reporter;
    std::vector<std::pair<std::string, int>> m_unreported;
    std::set<int> m_reportedFailures; // kinds of save failure already reported
    bool m_read = false;
    bool m_passwordInClearText = false;
    std::unique_ptr<CPasswordStore> m_store;
    bool m_storeAnswers = true;     // false after the store failed once this run
    bool m_passwordInStore = false; // the file notes the password as kept in the store
    bool m_passwordToMove = false;  // a password in the file, to go into the store at the first save
    bool m_passwordPlaceReported = false;
};
