/*
 * Turns typed or stored account values into what the pages check and show, keeping no state
 * between calls. Limit text becomes a 64-bit number first and is range-checked afterwards, so an
 * oversized entry still reaches the check as a number it can reject. The other functions choose a
 * message, a check box state or a group list entry.
 */
#include "accounts/AccountLimits.h"

#include "accounts/AccountNameOrder.h"
#include "accounts/GroupNameIndex.h"
#include "platform/Translate.h"

#include <algorithm>
#include <optional>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

std::int64_t ReadLimitText(std::string_view text)
{
    constexpr std::int64_t kSaturation = 1'000'000'000'000'000'000;
    std::size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    std::int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        // Up to 10^17 another digit still fits in 64 bits; above that the value sticks at
        // kSaturation. From exactly 10^17 a digit 5 gives 10^18 + 5, which the std::min below
        // trims.
        value = value <= kSaturation / 10 ? value * 10 + (text[pos] - '0') : kSaturation;
    }
    value = std::min(value, kSaturation);
    return negative ? -value : value;
}

LimitCheck CheckConnectionLimits(std::int64_t maxConnections, std::int64_t perAddress)
{
    if (maxConnections < 0 || maxConnections > kMaxConnectionLimit) {
        return LimitCheck::MaxConnections;
    }
    if (perAddress < 0 || perAddress > kMaxConnectionLimit) {
        return LimitCheck::PerAddress;
    }
    return LimitCheck::Ok;
}

std::string LimitCheckMessage(LimitCheck result)
{
    switch (result) {
    case LimitCheck::Ok:
        break;
    case LimitCheck::MaxConnections:
        return Translate("AccountLimits", "最大用户数必须在 0 - 999999999 之间!");
    case LimitCheck::PerAddress:
        return Translate("AccountLimits", "每 IP 最大用户限制必须在 0 - 999999999 之间!");
    }
    return {};
}

std::string EmptyPasswordMessage()
{
    return Translate("AccountLimits", "不允许使用空密码。请输入一个密码!");
}

int ShownTriState(int stored, bool asGroupAvailable, TriStateKind kind)
{
    if (stored == 2 && asGroupAvailable) {
        return 2;
    }
    // A 2 gets here only without the group choice: it ticks an IgnoreUserLimit box and clears the
    // other kind.
    if (kind == TriStateKind::IgnoreUserLimit) {
        return stored != 0 ? 1 : 0;
    }
    return stored == 1 ? 1 : 0;
}

int FindGroupChoice(const std::vector<std::string>& names, std::string_view groupName)
{
    // Every name begins with the empty prefix, so without this return the loop below would pick
    // the first group.
    if (groupName.empty()) {
        return -1;
    }
    if (const std::optional<std::size_t> named = CGroupNameIndex(names).Find(groupName)) {
        return static_cast<int>(*named);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (AccountNameStartsWith(names[i], groupName)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
