#include "views/TrayLook.h"

#include <gtest/gtest.h>

namespace {

TEST(TrayLook, FollowsTheSession)
{
    struct Case
    {
        const char* name;
        bool loggedOn;
        std::uint16_t state;
        bool connections;
        TrayLook look;
    };
    using I = TrayIcon;
    // Without a login the other two inputs are ignored. Going offline outranks the lock: 0x19
    // contains the lock bit 0x10 but still alternates with red at 500 ms, not yellow at 300. Only
    // the low byte counts, so 0xFF01 behaves like 0x01.
    const Case cases[] = {
        {"not logged on", false, 0x01, true, {I::Disconnected, I::Disconnected, 0}},
        {"active, sessions", true, 0x01, true, {I::Green, I::Green, 0}},
        {"active, none", true, 0x01, false, {I::Yellow, I::Yellow, 0}},
        {"locked, sessions", true, 0x11, true, {I::Green, I::Yellow, 300}},
        {"locked, none", true, 0x11, false, {I::Yellow, I::Red, 500}},
        {"going offline, sessions", true, 0x03, true, {I::Green, I::Red, 500}},
        {"offline when users left", true, 0x05, true, {I::Green, I::Red, 500}},
        {"offline when transfers ended, locked", true, 0x19, true, {I::Green, I::Red, 500}},
        {"offline, none", true, 0x00, false, {I::Red, I::Red, 0}},
        {"offline and locked, none", true, 0x10, false, {I::Red, I::Red, 0}},
        {"going offline, none", true, 0x03, false, {I::Red, I::Red, 0}},
        {"higher bits do not matter", true, 0xFF01, false, {I::Yellow, I::Yellow, 0}},
    };
    for (const Case& c : cases) {
        const TrayLook look = ComputeTrayLook(c.loggedOn, c.state, c.connections);
        EXPECT_TRUE(look == c.look) << c.name;
        EXPECT_EQ(look.IsAlternating(), c.look.intervalMs > 0) << c.name;
    }
}

TEST(TrayLook, SeveralServersShowTheOneThatMostNeedsTheAdministrator)
{
    using I = TrayIcon;
    const TrayLook notLoggedOn{I::Disconnected, I::Disconnected, 0};
    const TrayLook offline{I::Red, I::Red, 0};
    const TrayLook offlineWithSessions{I::Green, I::Red, 500};
    const TrayLook lockedIdle{I::Yellow, I::Red, 500};
    const TrayLook lockedBusy{I::Green, I::Yellow, 300};
    const TrayLook idle{I::Yellow, I::Yellow, 0};
    const TrayLook busy{I::Green, I::Green, 0};
    // Worst first: each is worse than every look after it.
    const TrayLook order[] = {notLoggedOn, offline, offlineWithSessions, lockedIdle, lockedBusy, idle, busy};
    for (std::size_t i = 0; i < std::size(order); ++i) {
        for (std::size_t j = i; j < std::size(order); ++j) {
            EXPECT_TRUE(WorstTrayLook({order[j], order[i]}) == order[i]) << i << " over " << j;
            EXPECT_TRUE(WorstTrayLook({order[i], order[j]}) == order[i]) << i << " over " << j;
        }
    }
    EXPECT_TRUE(WorstTrayLook({busy}) == busy) << "one server: its own look";
    EXPECT_TRUE(WorstTrayLook({}) == notLoggedOn);
}

} // namespace
