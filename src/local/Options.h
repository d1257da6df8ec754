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
        // Whether the traffic graph pane is shown (0: hidden, as it starts).
        TrafficGraphShown = 13,
        // Each page-tree dialog's size ("width height") and splitter (base64 of the window
        // layer's own bytes) as the administrator left them.
        UsersDialogGeometry = 14,
        UsersDialogSplitter = 15,
        GroupsDialogGeometry = 16,
        GroupsDialogSplitter = 17,
        SettingsDialogGeometry = 18,
        SettingsDialogSplitter = 19,
        // The last server through an SSH tunnel: whether (0 or 1), the "[user@]host[:port]" of
        // the SSH server, and ssh's identity file (empty: ssh's own keys).
        LastServerViaSsh = 20,
        LastServerSshTarget = 21,
        LastServerSshIdentity = 22,
        // The window layer's language ("zh" or "en"; empty: Chinese), from the next start on.
        Language = 23,
    };

    // The settings file and key file of this user and program (see OptionsLocation.h).
    COptions();
    COptions(std::filesystem::path settingsFile, std::filesystem::path keyFile);
    // The settings of one connection that never touch a file (the shell tool's metrics keep one
    // per server): this server as the last one, "Always use last server" on; writes change only
    // the cache, and nothing is saved, sealed or remembered.
    static std::unique_ptr<COptions> InMemory(const std::string& address, int port, CSecret password);
    // The settings of one more server in the window, beside `shared` (which must outlive them):
    // this server's connection items (address, port, password, SSH, "Always use last server" on,
    // the list's sort order) are its own and never saved; every other item, and the saved server
    // list, is `shared`'s.
    static std::unique_ptr<COptions> ForServer(COptions& shared, const t_serverlogin& server);
    // The items that ForServer keeps apart.
    static bool IsServerItem(int index);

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

    // From now on a password the administrator saves goes into this store, and the settings file
    // only notes that; until the store has taken it, and when it does not, the password is
    // sealed in the file. Nothing else asks the store to keep anything.
    void SetPasswordStore(std::unique_ptr<CPasswordStore> store);
    // Calls `ready` once the saved password can be read with GetOptionText: at once, or when the
    // store that keeps it has answered (or failed to). Until then the password reads as empty.
    void FetchPassword(std::function<void()> ready);
    // The password's name in the store: one per settings file.
    std::string PasswordStoreKey() const;

    // The connect dialog's saved servers, most recent first, read from the file each time.
    std::vector<t_serverlogin> SavedServers();
    // Puts the server first in the saved list (see SavedServers.h), its password sealed as the
    // file's own password is when no secret store takes it.
    void RememberServer(const t_serverlogin& server);
    // The saved servers the window opens at start beside its own last server, in their order.
    std::vector<t_serverlogin> ServersAtStart();
    // Marks these saved servers (matched by address, port and SSH server) to be opened at start in
    // this order, and no other; the file is left alone when nothing changes.
    void SetServersAtStart(const std::vector<t_serverlogin>& inOrder);

    const std::filesystem::path& SettingsFile() const { return m_settingsFile; }
    const std::filesystem::path& PasswordKeyFile() const { return m_cipher.KeyFile(); }

private:
    friend class COptionsWriteBatch;
    struct t_pendingwrite
    {
        int index;
        OptionKind kind;
        std::string value;
    };
    void BeginWrites();
    void EndWrites();
    // One reload and one save for all of them.
    void SaveItems(const std::vector<t_pendingwrite>& items);
    void EnsureRead();
    void ReadFile();
    // The file as it is now, or a new document when there is none; false when it cannot be read.
    bool LoadForServerList(tinyxml2::XMLDocument& doc);
    // Reads the saved list, lets change alter it (false: nothing changed) and writes it back.
    void UpdateSavedServers(const std::function<bool(std::vector<t_savedserver>&)>& change);
    void SealClearPasswords(std::vector<t_savedserver>& servers);
    t_optionvalue& CachedValue(int index);
    // Reloads the file, changes the one item and saves (or, inside a batch, notes it for the batch's
    // end); a failure leaves the file as it was.
    void WriteItem(int index, OptionKind kind, const std::string& value);
    bool CreateEmptyFile();
    // Prints and stores the document; a failure is reported once per kind until a save works.
    bool SaveDocument(tinyxml2::XMLDocument& doc);
    // kind: an errno value or one of the file's own failures (see Options.cpp).
    void ReportSaveFailure(int kind, const std::string& reason);
    void KeepDamagedFileAside(const std::string& why);
    void OnStoredPasswordRead(const t_storedpassword& answer);
    // A clear-text password of an earlier version is sealed in the file as soon as it is read.
    void SealClearTextPassword();
    // Hands the password to the store; the file's item becomes the store's note once it took it.
    void StorePassword(std::string_view password);
    void OnPasswordStored(unsigned generation, bool stored, const std::string& error);
    // The form of the password for the file when no store takes it (empty when it cannot be
    // sealed, which is then reported).
    std::string SealedPasswordItem(std::string_view password);
    // Said once per run: where the password is kept, and why not in the store.
    // A sealed password whose key is missing or wrong reads as empty, and the log says why.
    void ReportUnopenedPassword();
    void ReportPasswordInStore();
    void ReportPasswordInFile(const std::string& whyNotInStore);

    std::filesystem::path m_settingsFile;
    COptions* m_shared = nullptr; // ForServer: where the items that are not the server's live
    COptionsPasswordCipher m_cipher;
    OptionValues m_values; // all but the password, which is in m_password
    CSecret m_password;
    OptionsReporter m_reporter;
    std::vector<std::pair<std::string, int>> m_unreported;
    std::set<int> m_reportedFailures; // kinds of save failure already reported
    bool m_read = false;
    bool m_inMemory = false;
    bool m_passwordInClearText = false;
    bool m_passwordSealed = false; // the file holds the password sealed (said when it is read)
    std::unique_ptr<CPasswordStore> m_store;
    bool m_storeAnswers = true;     // false after the store failed once this run
    bool m_passwordInStore = false; // the file notes the password as kept in the store, not fetched yet
    bool m_fetching = false;
    std::vector<std::function<void()>> m_whenPasswordReady;
    unsigned m_passwordGeneration = 0; // counts saves, so a late store answer for an older one is dropped
    bool m_passwordPlaceReported = false;
    bool m_sealFailureReported = false;
    int m_batchDepth = 0;
    std::vector<t_pendingwrite> m_pendingWrites;
};

// The settings written while it lives go to the file together when it ends: one reload and one
// save (the end of the program writes the window's layout and the list's sort order at once).
// Reading sees the new values at once.
class COptionsWriteBatch
{
public:
    explicit COptionsWriteBatch(COptions& options);
    ~COptionsWriteBatch();
    COptionsWriteBatch(const COptionsWriteBatch&) = delete;
    COptionsWriteBatch& operator=(const COptionsWriteBatch&) = delete;

private:
    COptions& m_options;
};
