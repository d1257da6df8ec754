#pragma once
// One FTP session as the connection list shows it.

#include "views/SpeedRing.h"

#include <cstdint>
#include <memory>
#include <string>

// Images of the connection list's strip of six.
enum UsersListImage : int {
    kImageNone = 0,
    kImageFolder = 1,
    kImageUpload = 2,
    kImageDownload = 3,
    kImageLoggedIn = 4,
    kImageNotLoggedIn = 5,
    kImageCount = 6,
};

struct t_connection
{
    std::int32_t id = 0;
    std::uint32_t port = 0;
    std::uint8_t transferMode = 0; // without the bits that only announce optional fields
    std::string address;
    std::string account; // empty when not logged in
    std::string physicalFile;
    std::string logicalFile;
    std::int64_t totalSize = -1;
    std::int64_t currentOffset = 0;
    std::uint32_t speed = 0;
    CSpeedRing speedRing;
    // How many of the list's one-second ticks the ring has been moved by; it catches up when the
    // session is next touched, so a tick costs nothing per session.
    std::uint64_t speedTicks = 0;
    // Seconds since the epoch when the session connected, or when this list first saw it.
    std::int64_t connectedAt = 0;

    // Progress and speed columns show the values of the last progress entry; the texts are
    // built from these only when a cell is asked for.
    bool hasProgress = false;
    std::int64_t shownOffset = 0;
    std::int64_t shownTotal = -1;
    std::uint32_t shownSpeed = 0;

    // Cell texts, kept ready so drawing a row formats nothing twice.
    std::string idText;
    std::string accountText;
    // The key the list sorts this row by under its current sort column (null for the ID), and
    // its first bytes as the row index compares them (SortKeyPrefix), kept beside the ID so
    // that placing the row does not read the key.
    std::shared_ptr<const std::string> sortKey;
    std::uint64_t sortPrefix = 0;
    mutable std::string progressText;
    mutable std::string speedText;
    mutable bool progressTextsStale = false;

    // Equals the list's current mark while the connection waits in its changed set.
    std::uint64_t changeMark = 0;
    // The row, as the list last numbered its rows (valid only while the list says so).
    mutable int cachedRow = -1;
};
