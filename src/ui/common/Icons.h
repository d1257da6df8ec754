#pragma once
// The program's icons and images, drawn in code so they stay sharp at any scale.

#include <QIcon>

namespace icons {

enum class Kind {
    Program,
    TrayDisconnected, // red with a question mark
    TrayGreen,
    TrayYellow,
    TrayRed,
    Activate,
    Lock,
    Settings,
    Users,
    Groups,
    About,
    LogicalNames,
    PhysicalNames,
    Sort,
    // Row images of the connection list, in the order of their image numbers 0..5.
    RowNone,
    RowFolder,
    RowUpload,
    RowDownload,
    RowLoggedIn,
    RowNotLoggedIn,
    SortNone,
    SortUp,
    SortDown,
};

QIcon Make(Kind kind);

// Row image by its number (0 none ... 5 separated plug); out of range gives an empty icon.
QIcon RowImage(int index);

} // namespace icons
