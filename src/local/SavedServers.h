#pragma once
// The connect dialog's saved servers, most recent first, kept in the interface settings
// document as a "Servers" element of our own beside "Settings", which earlier versions never
// read and leave in place when they rewrite the file:
//   <Servers><Server name="..." address="..." port="14147" ssh="..." identity="..."
//            plainNotice="off">protected password</Server></Servers>
// ssh: the SSH server of a tunnel ("[user@]host[:port]"), absent for a plain connection;
// plainNotice="off": the administrator asked not to be told again that a plain connection to
// this server is not encrypted.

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
    std::string ssh;
    std::string sshIdentity;
    bool plainNoticeOff = false;

    bool operator==(const t_savedserver&) const = default;
};

// A saved server as the connect dialog shows it, with its password in clear (in memory only).
struct t_serverlogin
{
    std::string name;
    std::string address;
    int port = 14147;
    std::string password;
    std::string ssh;
    std::string sshIdentity;
    bool plainNoticeOff = false;

    bool operator==(const t_serverlogin&) const = default;
};

// The saved servers in the document's order (most recent first). Entries without an address,
// or with a port outside 1 to 65535, are skipped; at most kMaxSavedServers are read.
std::vector<t_savedserver> ReadSavedServers(const tinyxml2::XMLDocument& doc);

// Puts `server` first. A saved server of the same name is replaced by it, and so is one with the
// same address, port and SSH server; the list is cut to kMaxSavedServers. A replaced entry's
// "not told again" choice stays.
void RememberServer(std::vector<t_savedserver>& servers, t_savedserver server);

// Replaces the document's "Servers" element with the list, leaving every other element as it
// was. False when the document has no root element.
bool WriteSavedServers(tinyxml2::XMLDocument& doc, const std::vector<t_savedserver>& servers);
