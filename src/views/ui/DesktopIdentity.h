#pragma once
// How the desktop knows this program: the id of its desktop entry, which also names its icon in
// the icon theme and its AppStream metainfo (the build reads the id from this line).

#include <QIcon>

inline constexpr char kDesktopId[] = "org.quarrow.ServerInterface";

// The installed icon from the desktop's icon theme, or the drawn one when it is not installed.
QIcon ProgramIcon();
