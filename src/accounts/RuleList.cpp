/*
 * Builds the text line of each speed limit rule and edits the rule vector by position.
 * FormatRuleList keeps the vector's order, so a line number is also a rule index, and the editing
 * functions take that index as the selection. They change the vector in place and report which
 * line to select next; an index outside the vector leaves it untouched.
 */
#include "accounts/RuleList.h"

#include "accounts/LocaleTimeText.h"

#include <utility>

namespace {

// Puts the separator in front of a part when text is already there, so whichever part comes first
// has none.
void AppendPart(std::string& detail, const std::string& part)
{
    if (!detail.empty()) {
        detail += "; ";
    }
    detail += part;
}

} // namespace

std::string FormatRuleLine(const CSpeedLimit& rule)
{
    std::string detail;
    if (rule.dateEnabled) {
        detail += FormatLocaleDate(rule.date.y, rule.date.m, rule.date.d);
    }
    if (rule.fromEnabled) {
        AppendPart(detail, "F:" + FormatLocaleTime(rule.fromTime.h, rule.fromTime.m, rule.fromTime.s));
    }
    if (rule.toEnabled) {
        AppendPart(detail, "T:" + FormatLocaleTime(rule.toTime.h, rule.toTime.m, rule.toTime.s));
    }
    // The mask drops bit 7, so 0xFF counts as all seven days and lists no names.
    if ((rule.weekdays & CSpeedLimit::kAllWeekdays) != CSpeedLimit::kAllWeekdays) {
        std::string days;
        for (int bit = 0; bit < 7; ++bit) {
            if (rule.weekdays & (1 << bit)) {
                if (!days.empty()) {
                    days += ", ";
                }
                // Bit 6 gives 7 % 7 = 0, Sunday in the numbering AbbreviatedWeekdayName takes.
                days += AbbreviatedWeekdayName((bit + 1) % 7); // bit 0 is Monday
            }
        }
        AppendPart(detail, days);
    }
    return std::to_string(rule.speed) + "kB/s [" + detail + "]";
}

std::vector<std::string> FormatRuleList(const std::vector<CSpeedLimit>& rules)
{
    std::vector<std::string> lines;
    lines.reserve(rules.size());
    for (const CSpeedLimit& rule : rules) {
        lines.push_back(FormatRuleLine(rule));
    }
    return lines;
}

bool IsRuleIndex(const std::vector<CSpeedLimit>& rules, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < rules.size();
}

t_rulelistchange AppendRule(std::vector<CSpeedLimit>& rules, const CSpeedLimit& rule)
{
    rules.push_back(rule);
    return {true, -1};
}

t_rulelistchange RemoveRule(std::vector<CSpeedLimit>& rules, int selected)
{
    if (!IsRuleIndex(rules, selected)) {
        return {false, selected};
    }
    rules.erase(rules.begin() + selected);
    return {true, -1};
}

t_rulelistchange MoveRuleUp(std::vector<CSpeedLimit>& rules, int selected)
{
    if (selected <= 0 || !IsRuleIndex(rules, selected)) {
        return {false, selected};
    }
    // FirstActiveRule takes the earliest match, so this swap changes which of the two applies when
    // both are active.
    std::swap(rules[selected], rules[selected - 1]);
    return {true, selected - 1};
}

t_rulelistchange MoveRuleDown(std::vector<CSpeedLimit>& rules, int selected)
{
    // With three rules, index 2 is refused because 3 is no index. Testing selected first also
    // keeps selected + 1 from overflowing.
    if (!IsRuleIndex(rules, selected) || !IsRuleIndex(rules, selected + 1)) {
        return {false, selected};
    }
    std::swap(rules[selected], rules[selected + 1]);
    return {true, selected + 1};
}

t_rulelistchange ReplaceRule(std::vector<CSpeedLimit>& rules, int selected, const CSpeedLimit& rule)
{
    if (!IsRuleIndex(rules, selected)) {
        return {false, selected};
    }
    rules[selected] = rule;
    return {true, selected};
}
