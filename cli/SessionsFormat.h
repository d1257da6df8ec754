#pragma once
// The connection list as the shell tool prints it: a table aligned for a terminal, or one JSON
// object per session and line. Both carry what the list shows, through SnapshotOf.

#include <iosfwd>
#include <string>

class CUsersListCtrl;

// visibleControls: every cell through VisibleControls, for a terminal.
std::string SessionsTable(const CUsersListCtrl& users, bool visibleControls);
// Written as it goes, in blocks of a few kilobytes: memory does not grow with the list.
void WriteSessionsJsonLines(const CUsersListCtrl& users, std::ostream& out);
