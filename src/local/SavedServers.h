#pragma once
// The connect dialog's saved servers, most recent first, kept in the interface settings
// document as a "Servers" element of our own beside "Settings", which earlier versions never
// read and leave in place when they rewrite the file:
//   <Servers><Server name="..." address="..." port="14147" ssh="..." identity="..."
//            plainNotice="off" start="1">protected password</Server></Servers>
// ssh: the SSH server of a tunnel ("[user@]host[:port]"), absent for a plain connection;
// plainNotice="off": the administrator asked not to be told again that a plain connection to
// this server is not encrypted; start="N": the window opens this server at start, as the N-th of
// the servers it opens beside its own last server (1 first), absent when it does not.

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
    int startOrder = 0; // 0: not opened at start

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
    int startOrder = 0; // 0: not opened at start

    bool operator==(const t_serverlogin&) const = default;
};

// The saved servers in the document's order (most recent first). Entries without an address,
// or with a port outside 1 to 65535, are skipped; at most kMaxSavedServers are read.
std::vector<t_savedserver> ReadSavedServers(const tinyxml2::XMLDocument& doc);

// Puts `server` first. A saved server of the same name is replaced by it, and so is one with the
// same address, port and SSH server; the list is cut to kMaxSavedServers. A replaced entry's
// "not told again" choice stays, and so does its place at start unless `server` brings one.
void RememberServer(std::vector<t_savedserver>& servers, t_savedserver server);

// Replaces the document's "Servers" element with the list, leaving every other element as it
// was. False when the document has no root element.
// The same server as far as connecting goes: address, port and SSH server.
bool IsSameServer(const t_savedserver& a, const t_savedserver& b);

// Gives each server that is the same as one of `inOrder` (IsSameServer) the place of that one in
// `inOrder` (1 first), and takes the place of every other one; true when any place changed.
bool SetStartOrder(std::vector<t_savedserver>& servers, const std::vector<t_savedserver>& inOrder);

bool WriteSavedServers(tinyxml2::XMLDocument& doc, const std::vector<t_savedserver>& servers);
