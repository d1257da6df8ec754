#pragma once
// Display text and editing operations of a speed limit rule list, shared by the account and
// server speed limit pages. The pages show the lines and keep the selection; these functions
// own the rules.

#include "accounts/SpeedLimit.h"

#include <string>
#include <vector>

// "<speed>kB/s [<date>; F:<from>; T:<to>; <weekdays>]", parts present as the rule has them;
// weekday names appear only when not all seven days are set.
std::string FormatRuleLine(const CSpeedLimit& rule);
// One line per rule, in list order.
std::vector<std::string> FormatRuleList(const std::vector<CSpeedLimit>& rules);

// The outcome of a list operation: whether the rules changed (refill the list) and which line to
// select afterwards (-1 for none). When nothing changed the selection is the one passed in.
struct t_rulelistchange
{
    bool changed = false;
    int selection = -1;
};

bool IsRuleIndex(const std::vector<CSpeedLimit>& rules, int index);

t_rulelistchange AppendRule(std::vector<CSpeedLimit>& rules, const CSpeedLimit& rule);
t_rulelistchange RemoveRule(std::vector<CSpeedLimit>& rules, int selected);
t_rulelistchange MoveRuleUp(std::vector<CSpeedLimit>& rules, int selected);
t_rulelistchange MoveRuleDown(std::vector<CSpeedLimit>& rules, int selected);
t_rulelistchange ReplaceRule(std::vector<CSpeedLimit>& rules, int selected, const CSpeedLimit& rule);
