#pragma once
// The notification-area icon's look as a function of the session.

#include <cstdint>
#include <vector>

enum class TrayIcon {
    Disconnected, // red with a question mark
    Green,
    Yellow,
    Red,
};

struct TrayLook
{
    TrayIcon first = TrayIcon::Disconnected;
    TrayIcon second = TrayIcon::Disconnected; // shown in turn with `first` when alternating
    int intervalMs = 0;                       // 0 for a still look

    bool IsAlternating() const { return intervalMs > 0; }
    friend bool operator==(const TrayLook&, const TrayLook&) = default;
};

inline constexpr const char* kTrayToolTip = "Quarrow Server";

// serverState is the server's state word: bit 0 online, bits 1-3 going offline, bit 4 locked.
TrayLook ComputeTrayLook(bool loggedOn, std::uint16_t serverState, bool hasConnections);

// The look of the server that most needs the administrator, for one icon over several servers:
// not logged on, then offline, going offline with sessions, locked, idle, and busy last. The
// first of equals wins; no servers at all read as not logged on.
TrayLook WorstTrayLook(const std::vector<TrayLook>& looks);
