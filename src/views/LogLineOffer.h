#pragma once
// What the log's context menu can do with one line: copy the address the line names, show its
// session in the connection list, ban that session's address. A ban goes by connection ID, so
// the line's session must still be listed, from the address the line names: another session
// of the same address is not the one the administrator clicked.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CUsersListCtrl;

struct t_loglineoffer
{
    std::string address;                 // the client address the line names; empty for none
    std::optional<std::int32_t> session; // the session the line names
    bool listed = false;                 // that session is in the list, from that address
    bool connected = false;              // to the server, so a command can go out
    // Why show or ban is off, for the menu's tips; empty when they are on or the line has no
    // session to speak of.
    std::string showNote;
    std::string banNote;

    bool CanCopyAddress() const { return !address.empty(); }
    bool CanShow() const { return listed; }
    bool CanBan() const { return listed && connected && !address.empty(); }
};

// `list` null: no connection list to look in (show and ban stay off).
t_loglineoffer LogLineOffer(std::string_view line, const CUsersListCtrl* list, bool connected);
