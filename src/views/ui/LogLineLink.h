#pragma once
// The log's line menu acts on the connection list: it shows a line's session there, and bans it
// with the list's own question through the list's captured-ID path.

#include <functional>

class CStatusCtrl;
class UsersPane;
class CUsersView;

// `connected`: whether a command can reach the server now.
void LinkLogLinesToUsers(CStatusCtrl& log, UsersPane& pane, CUsersView& view,
                         std::function<bool()> connected);
