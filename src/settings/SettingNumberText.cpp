/*
 * Converts between stored numbers and edit field text, keeping both directions within the signed
 * 32-bit range.
 */
#include "settings/SettingNumberText.h"

#include <limits>

std::string SettingNumberText(std::int64_t value)
{
    // Higher bits are dropped: 4294967295 shows as "-1".
    return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

std::int64_t SettingNumberFromText(std::string_view text)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is 2147483648, one above kMax, so that "-2147483648" can still be reached;
        // positive values are lowered to kMax at the end. Capping at each digit also keeps the
        // 64-bit value from overflowing.
        if (value > -kMin) {
            value = -kMin; // saturated; more digits change nothing
        }
    }
    if (negative) {
        return -value;
    }
    return value > kMax ? kMax : value;
}
