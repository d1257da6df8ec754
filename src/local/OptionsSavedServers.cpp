// COptions: the saved server list, an element of our own beside the settings items.
#include "local/Options.h"
#include "local/OptionsFileIo.h"
#include "local/SavedServerLogins.h"

#include <cerrno>
#include <tinyxml2.h>

std::vector<t_serverlogin> COptions::SavedServers()
{
    EnsureRead();
    if (m_inMemory) {
        return {};
    }
    return ReadSavedServerLogins(m_settingsFile, m_cipher);
}

void COptions::RememberServer(const t_serverlogin& server)
{
    EnsureRead();
    if (m_inMemory) {
        return;
    }
    int error = 0;
    const auto bytes = ReadWholeFile(m_settingsFile, &error, kMaxOptionsFileBytes);
    tinyxml2::XMLDocument doc;
    if (!bytes && error == ENOENT) {
        doc.InsertEndChild(doc.NewElement(kOptionsRootElement));
    } else if (!bytes || doc.Parse(bytes->data(), bytes->size()) != tinyxml2::XML_SUCCESS ||
               doc.FirstChildElement(kOptionsRootElement) == nullptr) {
        return; // the settings items report this file's faults
    }
    std::vector<t_savedserver> servers = ReadSavedServers(doc);
    t_savedserver saved{server.name, server.address,     server.port,          {},
                        server.ssh,  server.sshIdentity, server.plainNoticeOff};
    if (!server.password.empty()) {
        // Without a key the password is left out rather than written in clear.
        saved.protectedPassword = m_cipher.Protect(server.password).value_or(std::string());
    }
    ::RememberServer(servers, std::move(saved));
    if (WriteSavedServers(doc, servers)) {
        SaveDocument(doc);
    }
}
