#pragma once
// The connect dialog's saved servers, most recent first, kept in the interface settings
// document as a "Servers" element of our own beside "Settings", which earlier versions never
// read and leave in place when they rewrite the file:
//   <Servers><Server name="..." address="..." port="14147">protected password</Server></Servers>

#include <cstddef>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
}

inline constexpr std::size_t kMaxSavedServers = 20;

struct t_savedserver
{
    std::string name;
    std::string address;
    int port = 14147;
    // As stored: protected by the caller (COptionsPasswordCipher), never the clear text.
    std::string protectedPassword;

    bool operator==(const t_savedserver&) const = default;
};

// A saved server as the connect dialog shows it, with its password in clear (in memory only).
struct t_serverlogin
{
    std::string name;
    std::string address;
    int port = 14147;
    std::string password;

    bool operator==(const t_serverlogin&) const = default;
};

// The saved servers in the document's order (most recent first). Entries without an address,
// or with a port outside 1 to 65535, are skipped; at most kMaxSavedServers are read.
std::vector<t_savedserver> ReadSavedServers(const tinyxml2::XMLDocument& doc);

// Puts `server` first. A saved server of the same name is replaced by it, and so is one with the
// same address and port; the list is cut to kMaxSavedServers.
void RememberServer(std::vector<t_savedserver>& servers, t_savedserver server);

// Replaces the document's "Servers" element with the list, leaving every other element as it
// was. False when the document has no root element.
bool WriteSavedServers(tinyxml2::XMLDocument& doc, const std::vector<t_savedserver>& servers);
