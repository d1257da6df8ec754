/*
 * Checks how an account answers questions about limits, access and addresses when some of its
 * settings defer to a parent group. A user has the same settings as a group plus a raw parentGroup
 * pointer, and the value 2 in a setting means that the parent decides. Without a parent such a
 * setting falls back to a fixed answer, which the first test pins down. The group has to outlive
 * the queries made through the pointer.
 */
#include "accounts/User.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// The date and dayOfWeek are set separately and must agree: 13 May 2024 is a Monday.
t_ruletime Monday(int hour)
{
    t_ruletime t;
    t.year = 2024;
    t.month = 5;
    t.day = 13;
    t.dayOfWeek = 1;
    t.hour = hour;
    return t;
}

} // namespace

TEST(AccountValues, TriStatesWithoutAGroup)
{
    struct Case
    {
        int value;
        bool ignoresUserLimit;
        bool enabled; // accessEnabled and requireTls answer the same way
        bool ignoresSpeedLimit;
    };
    // The same number is read in two ways when there is no parent. Any value but 0 lifts the
    // server's user limit, while access, TLS and the speed exemption need exactly 1, so 2 gives
    // true for the first and false for the others.
    const Case cases[] = {
        {0, false, false, false}, {1, true, true, true}, {2, true, false, false}, {3, true, false, false}};
    for (const Case& c : cases) {
        t_user user;
        user.ignoreServerUserLimit = c.value;
        user.accessEnabled = c.value;
        user.requireTls = c.value;
        user.ignoreServerSpeedLimit[kUpload] = c.value;
        EXPECT_EQ(user.IgnoresServerUserLimit(), c.ignoresUserLimit) << c.value;
        EXPECT_EQ(user.IsAccessEnabled(), c.enabled) << c.value;
        EXPECT_EQ(user.IsTlsRequired(), c.enabled) << c.value;
        EXPECT_EQ(user.IgnoresServerSpeedLimit(kUpload), c.ignoresSpeedLimit) << c.value;
        EXPECT_FALSE(user.IgnoresServerSpeedLimit(kDownload)) << c.value;
    }
}

TEST(AccountValues, AsTheGroupFollowsTheParent)
{
    t_group group;
    // The group's values are the opposite of what 2 gives without a parent, so a query that
    // ignored the group would fail.
    group.ignoreServerUserLimit = 0;
    group.accessEnabled = 1;
    group.requireTls = 1;
    group.maxConnections = 7;
    group.maxConnectionsPerAddress = 3;
    group.ignoreServerSpeedLimit[kDownload] = 1;
    t_user user;
    user.parentGroup = &group;
    user.ignoreServerUserLimit = 2;
    user.accessEnabled = 2;
    user.requireTls = 2;
    user.ignoreServerSpeedLimit[kDownload] = 2;
    EXPECT_FALSE(user.IgnoresServerUserLimit());
    EXPECT_TRUE(user.IsAccessEnabled());
    EXPECT_TRUE(user.IsTlsRequired());
    EXPECT_TRUE(user.IgnoresServerSpeedLimit(kDownload));
    // The user has set no connection limits of its own yet, so the group's 7 and 3 show through.
    // Setting 2 below overrides the 7.
    EXPECT_EQ(user.EffectiveMaxConnections(), 7);
    EXPECT_EQ(user.EffectiveMaxConnectionsPerAddress(), 3);
    user.maxConnections = 2;
    EXPECT_EQ(user.EffectiveMaxConnections(), 2);
    user.parentGroup = nullptr;
    user.maxConnectionsPerAddress = 0;
    EXPECT_EQ(user.EffectiveMaxConnectionsPerAddress(), 0);
}

TEST(AccountValues, CurrentSpeedLimitByMode)
{
    t_group group;
    group.speedLimitMode[kDownload] = kSpeedFixed;
    group.fixedSpeedLimit[kDownload] = 77;
    CSpeedLimit evening;
    evening.weekdays = CSpeedLimit::kAllWeekdays;
    evening.fromEnabled = 1;
    evening.fromTime = {18, 0, 0};
    evening.speed = 40;

    t_user user;
    user.fixedSpeedLimit[kDownload] = 25;
    user.speedLimitRules[kDownload] = {evening};
    struct Case
    {
        int mode;
        const t_group* parent;
        int hour;
        int limit;
    };
    // With rules at hour 19 the evening rule gives 40. At hour 12 no rule is active and the
    // group's 77 applies, or 0 without a parent; the user's own fixed 25 is not a fallback. The
    // unknown mode 7 gives 0, the same as unlimited.
    const Case cases[] = {
        {kSpeedUnlimited, &group, 12, 0}, {kSpeedFixed, &group, 12, 25},
        {kSpeedByRules, &group, 19, 40},  {kSpeedByRules, &group, 12, 77},
        {kSpeedByRules, nullptr, 12, 0},  {kSpeedAsGroup, &group, 12, 77},
        {kSpeedAsGroup, nullptr, 12, 0},  {7, &group, 12, 0},
    };
    for (const Case& c : cases) {
        user.speedLimitMode[kDownload] = c.mode;
        user.parentGroup = c.parent;
        EXPECT_EQ(user.CurrentSpeedLimitAt(kDownload, Monday(c.hour)), c.limit)
            << "mode " << c.mode << " hour " << c.hour << (c.parent ? " with group" : "");
    }
    // A direction past the two array slots must give 0 instead of reading beyond them.
    EXPECT_EQ(user.CurrentSpeedLimitAt(2, Monday(12)), 0);
}

TEST(AccountAddresses, DeniedAllowedAndTheGroupsLists)
{
    t_group group;
    group.deniedAddresses = {"10.*.*.*"};
    group.allowedAddresses = {"10.0.0.1"};
    struct Case
    {
        std::vector<std::string> denied;
        std::vector<std::string> allowed;
        bool withGroup;
        std::uint32_t address;
        bool allowed_;
    };
    const Case cases[] = {
        {{}, {}, false, Ip(1, 2, 3, 4), true},
        {{"*"}, {}, false, Ip(1, 2, 3, 4), false},
        {{"*"}, {"1.2.3.0/255.255.255.0"}, false, Ip(1, 2, 3, 4), true},
        {{"*"}, {"1.2.3.0/255.255.255.0"}, false, Ip(1, 2, 4, 4), false},
        {{}, {}, true, Ip(10, 0, 0, 2), false},          // the group's denial holds
        {{}, {}, true, Ip(10, 0, 0, 1), true},           // the group lets its own exception in
        {{}, {"10.0.0.2"}, true, Ip(10, 0, 0, 2), true}, // the user's own allowed entry
        {{}, {}, true, Ip(11, 0, 0, 1), true},
        {{"11.0.0.1"}, {}, true, Ip(11, 0, 0, 1), false},
    };
    for (const Case& c : cases) {
        t_user user;
        user.deniedAddresses = c.denied;
        user.allowedAddresses = c.allowed;
        user.parentGroup = c.withGroup ? &group : nullptr;
        EXPECT_EQ(user.IsAddressAllowed(c.address), c.allowed_)
            << (c.address >> 24) << "." << ((c.address >> 16) & 255) << "." << ((c.address >> 8) & 255) << "."
            << (c.address & 255);
    }
}

TEST(AccountCopies, AssignKeepsOrCopiesTheParentLink)
{
    t_group groupA;
    t_group groupB;
    t_user source;
    source.userName = "u";
    source.description = "d";
    source.parentGroup = &groupA;

    t_user copy;
    copy.parentGroup = &groupB;
    // The cast picks the overload for the group part, so the description is copied while userName
    // and the existing parent link stay as they were.
    copy.Assign(static_cast<const t_group&>(source));
    EXPECT_EQ(copy.description, "d");
    EXPECT_EQ(copy.userName, "");
    EXPECT_EQ(copy.parentGroup, &groupB);

    // The t_user overload copies the link as well, as the copy constructor does. It is a pointer
    // copy, so both users then refer to the same group.
    copy.Assign(source);
    EXPECT_EQ(copy.userName, "u");
    EXPECT_EQ(copy.parentGroup, &groupA);
    EXPECT_EQ(t_user(source).parentGroup, &groupA);
}
