/*
 * Checks how stored speed limit values map to the controls of a page that serves both users and
 * groups, and back again. The page kind is needed in both directions, because a group has no "as
 * the group" choice and its radio buttons therefore count one lower. Values are sent to the
 * control and back to show which of them return changed.
 */
#include "accounts/AccountSpeedLimitValues.h"

#include "accounts/Group.h"

#include <gtest/gtest.h>

namespace {

constexpr auto kUser = t_speedlimitpage::User;
constexpr auto kGroup = t_speedlimitpage::Group;

} // namespace

TEST(AccountSpeedLimitValues, ModesAndRadioButtons)
{
    struct Case
    {
        t_speedlimitpage page;
        int mode;
        int radio;
        int storedAgain;
    };
    // The same button number means different modes: 1 is kSpeedUnlimited for a user but
    // kSpeedFixed for a group.
    const Case cases[] = {
        {kUser, kSpeedAsGroup, 0, kSpeedAsGroup},      {kUser, kSpeedUnlimited, 1, kSpeedUnlimited},
        {kUser, kSpeedFixed, 2, kSpeedFixed},          {kUser, kSpeedByRules, 3, kSpeedByRules},
        {kGroup, kSpeedAsGroup, 0, kSpeedUnlimited}, // a group never keeps "as the group"
        {kGroup, kSpeedUnlimited, 0, kSpeedUnlimited}, {kGroup, kSpeedFixed, 1, kSpeedFixed},
        {kGroup, kSpeedByRules, 2, kSpeedByRules},
    };
    for (const Case& c : cases) {
        const int radio = SpeedLimitRadioForMode(c.page, c.mode);
        EXPECT_EQ(radio, c.radio) << "mode " << c.mode;
        EXPECT_EQ(SpeedLimitModeForRadio(c.page, radio), c.storedAgain) << "mode " << c.mode;
    }
    // Nothing selected never stores a mode the wire's two bits would misread.
    EXPECT_EQ(SpeedLimitModeForRadio(kUser, -1), kSpeedAsGroup);
    EXPECT_EQ(SpeedLimitModeForRadio(kGroup, -1), kSpeedUnlimited);
}

TEST(AccountSpeedLimitValues, FixedLimitIsCappedToTheWireField)
{
    // 65535 is the most that 16 bits hold. Cutting 65536 to that width would give 0, so larger
    // entries stop at the maximum.
    const std::pair<std::int64_t, int> cases[] = {
        {1, 1}, {10, 10}, {65535, 65535}, {65536, 65535}, {kMaxEnteredSpeedLimit, 65535},
    };
    for (const auto& [entered, stored] : cases) {
        EXPECT_EQ(StoredFixedSpeedLimit(entered), stored) << entered;
    }
}

TEST(AccountSpeedLimitValues, IgnoreBoxStates)
{
    struct Case
    {
        t_speedlimitpage page;
        int stored;
        int box;
        int storedAgain;
    };
    // The box of a group has no third state, so 2 and 3 both show as checked and are stored again
    // as 1. For a user 2 survives the round trip.
    const Case cases[] = {
        {kUser, 0, 0, 0},  {kUser, 1, 1, 1},
        {kUser, 2, 2, 2},  {kUser, 3, 0, 0}, // the two wire bits can hold 3; shown modulo 3
        {kGroup, 0, 0, 0}, {kGroup, 1, 1, 1},
        {kGroup, 2, 1, 1}, {kGroup, 3, 1, 1},
    };
    for (const Case& c : cases) {
        const int box = IgnoreSpeedLimitBoxState(c.page, c.stored);
        EXPECT_EQ(box, c.box) << "stored " << c.stored;
        EXPECT_EQ(IgnoreSpeedLimitStoredValue(c.page, box), c.storedAgain) << "stored " << c.stored;
    }
}
