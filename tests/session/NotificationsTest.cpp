// What the session tells the desktop about: a state someone else set, and a connection that
// cannot be brought back.
#include "FakeAdminServer.h"
#include "FakeSession.h"

#include <gtest/gtest.h>

namespace {

class Notifications : public SessionFixture
{
};

std::string Word(std::uint16_t word)
{
    return std::string{static_cast<char>(word >> 8), static_cast<char>(word & 0xFF)};
}

} // namespace

TEST_F(Notifications, AStateSetByOthersIsAnnouncedAndOurOwnIsNot)
{
    FakeAdminServer server("secret");
    LogOn(server, "secret");
    server.Send(1, 2, Word(0x0011)); // the reply to a state command of ours: locked
    ASSERT_TRUE(Pump([&] { return frame->ServerState() == 0x0011; }));
    EXPECT_TRUE(window.notifications.empty());

    server.Send(2, 2, Word(0x0001)); // someone unlocked: no news worth a notification
    ASSERT_TRUE(Pump([&] { return frame->ServerState() == 0x0001; }));
    EXPECT_TRUE(window.notifications.empty());

    server.Send(2, 2, Word(0x0011)); // someone else locked it
    ASSERT_TRUE(Pump([&] { return window.notifications.size() == 1; }));
    EXPECT_EQ(window.notifications[0].first, NotifyKind::ServerState);
    EXPECT_NE(window.notifications[0].second.find("锁定"), std::string::npos);

    server.Send(2, 2, Word(0x0000)); // and then took it offline
    ASSERT_TRUE(Pump([&] { return window.notifications.size() == 2; }));
    EXPECT_NE(window.notifications[1].second.find("脱机"), std::string::npos);
}
