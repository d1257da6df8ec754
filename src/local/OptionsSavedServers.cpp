// COptions: the saved server list, an element of our own beside the settings items.
#include "local/Options.h"
#include "local/OptionsFileIo.h"
#include "local/SavedServerLogins.h"
#include "platform/Secret.h"

#include <algorithm>
#include <cerrno>
#include <tinyxml2.h>

// An object with m_shared set passes the call on, so the list is read through that one object and
// its cipher.
std::vector<t_serverlogin> COptions::SavedServers()
{
    if (m_shared != nullptr) {
        return m_shared->SavedServers();
    }
    EnsureRead();
    if (m_inMemory) {
        return {};
    }
    return ReadSavedServerLogins(m_settingsFile, m_cipher);
}

void COptions::RememberServer(const t_serverlogin& server)
{
    if (m_shared != nullptr) {
        m_shared->RememberServer(server);
        return;
    }
    UpdateSavedServers([&](std::vector<t_savedserver>& servers) {
        // The empty braces are the protected password, filled in below only when there is a
        // password to protect.
        t_savedserver saved{server.name, server.address,     server.port,           {},
                            server.ssh,  server.sshIdentity, server.plainNoticeOff, server.startOrder};
        if (!server.password.empty()) {
            // Without a key the password is left out rather than written in clear.
            saved.protectedPassword = m_cipher.Protect(server.password).value_or(std::string());
        }
        ::RememberServer(servers, std::move(saved));
        // The list counts as changed even when the server was already first, so the file is
        // written each time.
        return true;
    });
}

// Parses the file afresh, lets `change` edit the list and writes the whole document back, so
// elements other than the server list are carried over as they stand in the file. When `change`
// returns false nothing is written, and clear-text passwords are not sealed either.
void COptions::UpdateSavedServers(const std::function<bool(std::vector<t_savedserver>&)>& change)
{
    EnsureRead();
    if (m_inMemory) {
        return;
    }
    tinyxml2::XMLDocument doc;
    if (!LoadForServerList(doc)) {
        return;
    }
    std::vector<t_savedserver> servers = ReadSavedServers(doc);
    if (!change(servers)) {
        return;
    }
    SealClearPasswords(servers);
    if (WriteSavedServers(doc, servers)) {
        SaveDocument(doc);
    }
}

// A missing file yields a new document with just the root element. Any other read error, bad XML
// or a different root gives false, which keeps the caller from overwriting a file it could not
// understand.
bool COptions::LoadForServerList(tinyxml2::XMLDocument& doc)
{
    int error = 0;
    const auto bytes = ReadWholeFile(m_settingsFile, &error, kMaxOptionsFileBytes);
    if (!bytes && error == ENOENT) {
        doc.InsertEndChild(doc.NewElement(kOptionsRootElement));
        return true;
    }
    // The settings items report this file's faults.
    return bytes && doc.Parse(bytes->data(), bytes->size()) == tinyxml2::XML_SUCCESS &&
           doc.FirstChildElement(kOptionsRootElement) != nullptr;
}

std::vector<t_serverlogin> COptions::ServersAtStart()
{
    std::vector<t_serverlogin> servers = SavedServers();
    std::erase_if(servers, [](const t_serverlogin& server) { return server.startOrder == 0; });
    // The sort is stable, so servers with the same number keep their list order: starts 2, 0, 1, 2
    // become 1, 2, 2, with the more recent of the two 2s first.
    std::stable_sort(servers.begin(), servers.end(), [](const t_serverlogin& a, const t_serverlogin& b) {
        return a.startOrder < b.startOrder;
    });
    return servers;
}

void COptions::SetServersAtStart(const std::vector<t_serverlogin>& inOrder)
{
    if (m_shared != nullptr) {
        m_shared->SetServersAtStart(inOrder);
        return;
    }
    UpdateSavedServers([&](std::vector<t_savedserver>& servers) {
        std::vector<t_savedserver> open;
        for (const t_serverlogin& server : inOrder) {
            // SetStartOrder compares address, port and SSH server only, so the password, identity
            // and remaining fields can stay blank.
            open.push_back({server.name, server.address, server.port, {}, server.ssh, {}, false, 0});
        }
        // Unchanged places leave the file as it is.
        return SetStartOrder(servers, open);
    });
}

void COptions::SealClearPasswords(std::vector<t_savedserver>& servers)
{
    // A password a script wrote in clear is sealed as soon as the list is written again.
    for (t_savedserver& server : servers) {
        // An empty value means no saved password and stays empty; one with the prefix is already
        // sealed and must not be sealed twice.
        if (!server.protectedPassword.empty() &&
            !server.protectedPassword.starts_with(kSealedPasswordPrefix)) {
            if (const auto sealed = m_cipher.Protect(server.protectedPassword)) {
                // Overwrites the clear text before the assignment replaces it.
                WipeString(server.protectedPassword);
                server.protectedPassword = *sealed;
            }
        }
    }
}
