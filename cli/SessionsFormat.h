#pragma once
// The connection list as the shell tool prints it: a table aligned for a terminal, or one JSON
// object per session and line.

#include <string>

class CUsersListCtrl;

// visibleControls: every cell through VisibleControls, for a terminal.
std::string SessionsTable(const CUsersListCtrl& users, bool visibleControls);
std::string SessionsJsonLines(const CUsersListCtrl& users);
