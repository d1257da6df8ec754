/*
 * Turns the server list of a settings file into logins with clear passwords: the file is read and
 * parsed, ReadSavedServers picks out the entries, and the cipher's Unprotect opens each password.
 * FindSavedServer then searches such a list by name.
 */
#include "local/SavedServerLogins.h"

#include "local/OptionsDocument.h"
#include "local/OptionsFileIo.h"
#include "local/OptionsPasswordCipher.h"

#include <algorithm>
#include <tinyxml2.h>

std::vector<t_serverlogin> ReadSavedServerLogins(const std::filesystem::path& settingsFile,
                                                 COptionsPasswordCipher& cipher)
{
    std::vector<t_serverlogin> logins;
    const auto bytes = ReadWholeFile(settingsFile, nullptr, kMaxOptionsFileBytes);
    tinyxml2::XMLDocument doc;
    if (!bytes || doc.Parse(bytes->data(), bytes->size()) != tinyxml2::XML_SUCCESS) {
        return logins;
    }
    // A document without a server list gives no entries. A password that does not open leaves its
    // server in the result, with an empty password.
    for (const t_savedserver& saved : ReadSavedServers(doc)) {
        logins.push_back({saved.name, saved.address, saved.port, cipher.Unprotect(saved.protectedPassword),
                          saved.ssh, saved.sshIdentity, saved.plainNoticeOff, saved.startOrder});
    }
    return logins;
}

std::optional<t_serverlogin> FindSavedServer(const std::vector<t_serverlogin>& servers, std::string_view name)
{
    // The first match wins, which is the most recent entry in a list from ReadSavedServerLogins.
    const auto found = std::find_if(servers.begin(), servers.end(),
                                    [name](const t_serverlogin& server) { return server.name == name; });
    if (found == servers.end()) {
        return std::nullopt;
    }
    return *found;
}
