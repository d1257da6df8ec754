/*
 * Checks how speed limit rules are shown as lines of text and how a list of them is edited. The
 * edit functions change the vector in place and return whether anything changed, together with the
 * selection to use next, where -1 means none. The text depends on a locale set outside any object,
 * so the text test runs in a fixture while the edit tests need none.
 */
#include "accounts/RuleList.h"

#include "accounts/LocaleTimeText.h"

#include <gtest/gtest.h>

namespace {

// Selects the "C" locale so that a date reads 05/17/24 on any machine, and sets it again
// afterwards so that the choice does not carry over into other tests.
class RuleListText : public ::testing::Test
{
protected:
    void SetUp() override { SetTimeTextLocale("C"); }
    void TearDown() override { SetTimeTextLocale(""); }
};

CSpeedLimit Rule(int speed, int weekdays = CSpeedLimit::kAllWeekdays)
{
    CSpeedLimit rule;
    rule.speed = speed;
    rule.weekdays = weekdays;
    return rule;
}

// The speed serves as a rule's identity, so the order of a list can be compared as plain numbers.
std::vector<int> Speeds(const std::vector<CSpeedLimit>& rules)
{
    std::vector<int> speeds;
    for (const CSpeedLimit& rule : rules) {
        speeds.push_back(rule.speed);
    }
    return speeds;
}

} // namespace

TEST_F(RuleListText, LinesShowEachPresentPart)
{
    CSpeedLimit dated = Rule(50, 0x7F);
    dated.dateEnabled = 1;
    dated.date = {2024, 5, 17};
    CSpeedLimit window = Rule(8, 0x01 | 0x04); // Monday, Wednesday
    window.fromEnabled = window.toEnabled = 1;
    window.fromTime = {22, 0, 0};
    window.toTime = {6, 30, 5};
    CSpeedLimit toOnly = Rule(1, 0x40);
    toOnly.toEnabled = 1;
    toOnly.toTime = {9, 0, 0};
    CSpeedLimit noDays = Rule(7, 0);
    noDays.fromEnabled = 1;
    noDays.fromTime = {1, 2, 3};

    // A full week prints no day names, so a plain rule ends in empty brackets. An empty mask is
    // not a full week: noDays still gets the "; " after its start time, with nothing behind it.
    const std::pair<CSpeedLimit, const char*> cases[] = {
        {Rule(10), "10kB/s []"},
        {Rule(10, 0xFF), "10kB/s []"}, // the eighth bit is not a day
        {dated, "50kB/s [05/17/24]"},
        {window, "8kB/s [F:22:00:00; T:06:30:05; Mon, Wed]"},
        {toOnly, "1kB/s [T:09:00:00; Sun]"},
        {Rule(3, 0x02), "3kB/s [Tue]"},
        {noDays, "7kB/s [F:01:02:03; ]"},
    };
    for (const auto& [rule, line] : cases) {
        EXPECT_EQ(FormatRuleLine(rule), line);
    }
    EXPECT_EQ(FormatRuleList({Rule(1), Rule(2, 0x10)}),
              (std::vector<std::string>{"1kB/s []", "2kB/s [Fri]"}));
}

TEST(RuleListEdit, OperationsMoveRulesAndSelection)
{
    struct Case
    {
        const char* what;
        t_rulelistchange (*op)(std::vector<CSpeedLimit>&, int);
        int selected;
        std::vector<int> after;
        t_rulelistchange change;
    };
    // After a move the selection follows the rule, so moving up from 2 gives 1, while a removal
    // leaves nothing selected. When nothing changes, the index comes back as it was passed, even
    // if it is -1 or past the end.
    const Case cases[] = {
        {"remove middle", RemoveRule, 1, {1, 3}, {true, -1}},
        {"remove none", RemoveRule, -1, {1, 2, 3}, {false, -1}},
        {"remove past end", RemoveRule, 3, {1, 2, 3}, {false, 3}},
        {"up", MoveRuleUp, 2, {1, 3, 2}, {true, 1}},
        {"up at top", MoveRuleUp, 0, {1, 2, 3}, {false, 0}},
        {"up past end", MoveRuleUp, 3, {1, 2, 3}, {false, 3}},
        {"down", MoveRuleDown, 0, {2, 1, 3}, {true, 1}},
        {"down at bottom", MoveRuleDown, 2, {1, 2, 3}, {false, 2}},
        {"down none", MoveRuleDown, -1, {1, 2, 3}, {false, -1}},
    };
    for (const Case& c : cases) {
        std::vector<CSpeedLimit> rules{Rule(1), Rule(2), Rule(3)};
        t_rulelistchange change = c.op(rules, c.selected);
        EXPECT_EQ(Speeds(rules), c.after) << c.what;
        EXPECT_EQ(change.changed, c.change.changed) << c.what;
        EXPECT_EQ(change.selection, c.change.selection) << c.what;
    }
}

TEST(RuleListEdit, AppendAndReplace)
{
    std::vector<CSpeedLimit> rules{Rule(1)};
    t_rulelistchange added = AppendRule(rules, Rule(2));
    EXPECT_TRUE(added.changed);
    EXPECT_EQ(added.selection, -1);
    t_rulelistchange replaced = ReplaceRule(rules, 0, Rule(9));
    EXPECT_TRUE(replaced.changed);
    EXPECT_EQ(replaced.selection, 0);
    // The list holds two rules by now, so index 2 is one past the end. The call must change
    // nothing, and in particular must not append.
    EXPECT_FALSE(ReplaceRule(rules, 2, Rule(4)).changed);
    EXPECT_EQ(Speeds(rules), (std::vector<int>{9, 2}));
}
