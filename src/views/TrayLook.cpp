#include "views/TrayLook.h"

#include "protocol/AdminProtocol.h"

namespace {

TrayLook still(TrayIcon icon)
{
    return TrayLook{icon, icon, 0};
}

TrayLook alternating(TrayIcon first, TrayIcon second, int intervalMs)
{
    return TrayLook{first, second, intervalMs};
}

} // namespace

TrayLook ComputeTrayLook(bool loggedOn, std::uint16_t serverState, bool hasConnections)
{
    if (!loggedOn) {
        return still(TrayIcon::Disconnected);
    }
    const bool active =
        (serverState & ServerStateBit::Active) != 0 && (serverState & ServerStateBit::GoingOffline) == 0;
    const bool locked = (serverState & ServerStateBit::Locked) != 0;
    if (!active) {
        return hasConnections ? alternating(TrayIcon::Green, TrayIcon::Red, 500) : still(TrayIcon::Red);
    }
    if (locked) {
        return hasConnections ? alternating(TrayIcon::Green, TrayIcon::Yellow, 300)
                              : alternating(TrayIcon::Yellow, TrayIcon::Red, 500);
    }
    return still(hasConnections ? TrayIcon::Green : TrayIcon::Yellow);
}

namespace {

// Higher is worse.
int severity(const TrayLook& look)
{
    if (look.first == TrayIcon::Disconnected) {
        return 6;
    }
    if (!look.IsAlternating()) {
        return look.first == TrayIcon::Red ? 5 : look.first == TrayIcon::Yellow ? 1 : 0;
    }
    if (look.second == TrayIcon::Red) {
        return look.first == TrayIcon::Green ? 4 : 3; // offline with sessions; locked and idle
    }
    return 2; // locked with sessions
}

} // namespace

TrayLook WorstTrayLook(const std::vector<TrayLook>& looks)
{
    if (looks.empty()) {
        return still(TrayIcon::Disconnected);
    }
    const TrayLook* worst = &looks.front();
    for (const TrayLook& look : looks) {
        if (severity(look) > severity(*worst)) {
            worst = &look;
        }
    }
    return *worst;
}
