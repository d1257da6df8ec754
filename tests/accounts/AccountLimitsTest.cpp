#include "accounts/AccountLimits.h"

#include <gtest/gtest.h>

TEST(AccountLimits, FieldTextReadsItsLeadingNumber)
{
    struct Case
    {
        const char* text;
        std::int64_t value;
    };
    // Reading skips leading blanks, takes a sign and digits and stops at the first other
    // character, so "  42x" gives 42 and "x42" gives 0. A number too long for std::int64_t is held
    // at 10^18, which is still far above the permitted range.
    const Case cases[] = {
        {"", 0},
        {"0", 0},
        {"12", 12},
        {"007", 7},
        {"999999999", 999999999},
        {"1000000000", 1000000000},
        {"  42x", 42},
        {"x42", 0},
        {"-5", -5},
        {"+5", 5},
        {"99999999999999999999999999", 1'000'000'000'000'000'000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadLimitText(c.text), c.value) << c.text;
    }
}

TEST(AccountLimits, CheckReportsTheOverallLimitFirst)
{
    struct Case
    {
        std::int64_t maxConnections;
        std::int64_t perAddress;
        LimitCheck expected;
    };
    // The row with 1000000000 and -1 breaks both limits and must name only the overall one.
    // 999999999 is the last value accepted.
    const Case cases[] = {
        {0, 0, LimitCheck::Ok},
        {999999999, 999999999, LimitCheck::Ok},
        {1000000000, 0, LimitCheck::MaxConnections},
        {-1, 0, LimitCheck::MaxConnections},
        {1000000000, -1, LimitCheck::MaxConnections},
        {5, 1000000000, LimitCheck::PerAddress},
        {5, -3, LimitCheck::PerAddress},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckConnectionLimits(c.maxConnections, c.perAddress), c.expected)
            << c.maxConnections << " " << c.perAddress;
    }
    EXPECT_EQ(LimitCheckMessage(LimitCheck::Ok), "");
    EXPECT_EQ(LimitCheckMessage(LimitCheck::MaxConnections), "最大用户数必须在 0 - 999999999 之间!");
    EXPECT_EQ(LimitCheckMessage(LimitCheck::PerAddress), "每 IP 最大用户限制必须在 0 - 999999999 之间!");
}

TEST(AccountLimits, TriStateShowsAsGroupOnlyWhereAGroupExists)
{
    struct Case
    {
        int stored;
        bool asGroup;
        TriStateKind kind;
        int shown;
    };
    // Without a group, 2 has nothing to refer to and the kind decides: IgnoreUserLimit shows 1,
    // YesOnlyIfOne shows 0. The value 3 is shown the same way even where a group exists.
    const Case cases[] = {
        {0, true, TriStateKind::IgnoreUserLimit, 0}, {1, true, TriStateKind::IgnoreUserLimit, 1},
        {2, true, TriStateKind::IgnoreUserLimit, 2}, {2, false, TriStateKind::IgnoreUserLimit, 1},
        {3, true, TriStateKind::IgnoreUserLimit, 1}, {3, false, TriStateKind::IgnoreUserLimit, 1},
        {0, false, TriStateKind::YesOnlyIfOne, 0},   {1, false, TriStateKind::YesOnlyIfOne, 1},
        {2, true, TriStateKind::YesOnlyIfOne, 2},    {2, false, TriStateKind::YesOnlyIfOne, 0},
        {3, true, TriStateKind::YesOnlyIfOne, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownTriState(c.stored, c.asGroup, c.kind), c.shown)
            << c.stored << " " << c.asGroup << " " << static_cast<int>(c.kind);
    }
}

TEST(AccountLimits, GroupChoiceIsTheFirstNameStartingWithTheStoredName)
{
    const std::vector<std::string> names = {"Admins", "administrators", "guests",
                                            "用户组", "Élèves",         "ΣΟΦΊΑ"};
    struct Case
    {
        const char* stored;
        int index;
    };
    const Case cases[] = {
        {"", -1},
        {"admins", 0},
        {"ADMIN", 0},
        {"adminis", 1},
        {"Guests", 2},
        {"guestsx", -1},
        {"用户", 3},
        {"nobody", -1},
        // Letter case is folded in every script, not only A to Z.
        {"élè", 4},
        {"ÉLÈVES", 4},
        {"σοφία", 5},
        {"σοφ", 5},
        // Lower case character by character: one character never stands for two.
        {"STRASSE", -1},
        {"ﬁ", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindGroupChoice(names, c.stored), c.index) << c.stored;
    }
}

TEST(AccountLimits, GroupChoiceIsTheNamedGroupBeforeAnyNameStartingWithIt)
{
    const std::vector<std::string> names = {"DEV", "Dev", "dev", "developers"};
    EXPECT_EQ(FindGroupChoice(names, "dev"), 2);
    EXPECT_EQ(FindGroupChoice(names, "Dev"), 1);
    EXPECT_EQ(FindGroupChoice(names, "dEV"), 0); // no exact name: the smallest bytes of the equal ones
    EXPECT_EQ(FindGroupChoice(names, "DEVE"), 3);
    EXPECT_EQ(FindGroupChoice({"straße-team", "strasse"}, "STRASSE"), 1);
}
