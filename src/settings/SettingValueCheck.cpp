/*
 * Tests one number against what its setting can hold. OptionRange supplies the narrow range of the
 * settings with fixed options, and SettingValueProblem falls back to the 32-bit limits for the
 * rest. The outcome is a message to show, or nullopt when the value passes.
 */
#include "settings/SettingValueCheck.h"

#include "platform/Translate.h"

#include <cstdint>
#include <limits>

namespace {

// Both ends belong to the range.
struct t_range
{
    std::int64_t low;
    std::int64_t high;
};

// The settings a page shows as a check box or a choice of options.
std::optional<t_range> OptionRange(Setting setting)
{
    switch (setting) {
    case Setting::AllowIncomingFxp:
    case Setting::AllowOutgoingFxp:
    case Setting::NoStrictInFxp:
    case Setting::NoStrictOutFxp:
    case Setting::ShowPassInLog:
    case Setting::EnableLogging:
    case Setting::UseGssSupport:
    case Setting::GssPromptForPassword:
    case Setting::UseCustomPasvPorts:
    case Setting::ModeZUse:
    case Setting::ModeZAllowLocal:
    case Setting::HideWelcomeMessage:
    case Setting::EnableSsl:
    case Setting::AllowExplicitSsl:
    case Setting::ForceExplicitSsl:
    case Setting::ForceProtP:
    case Setting::AllowSharedWrite:
    case Setting::NoExternalIpOnLocal:
    case Setting::ActiveIgnoreLocal:
    case Setting::AutobanEnable:
    case Setting::LogfileType:
    case Setting::AutobanType:
        return t_range{0, 1};
    case Setting::PasvIpType:
    case Setting::DownloadSpeedLimitType:
    case Setting::UploadSpeedLimitType:
        return t_range{0, 2};
    default:
        // This means "no fixed options", not "valid"; the caller then applies the 32-bit limits.
        return std::nullopt;
    }
}

} // namespace

std::optional<std::string> SettingValueProblem(Setting setting, std::int64_t value)
{
    if (const auto range = OptionRange(setting)) {
        if (value < range->low || value > range->high) {
            return FillText(Translate("SettingValueCheck", "只能是 %1 到 %2 之间的值"),
                            {std::to_string(range->low), std::to_string(range->high)});
        }
        return std::nullopt;
    }
    // Compared at full 64-bit width, before any narrowing could hide an excess: 2147483647 passes,
    // 2147483648 does not.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return Translate("SettingValueCheck", "超出 32 位整数的范围");
    }
    return std::nullopt;
}
