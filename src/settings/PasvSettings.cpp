/*
 * Checks the passive mode values, looking just at the fields that the chosen address type and the
 * custom port switch bring into use.
 */
#include "settings/PasvSettings.h"

#include "settings/SettingNumberText.h"

bool IsValidPasvUrl(std::string_view url)
{
    constexpr std::string_view kScheme = "http://";
    if (url.substr(0, kScheme.size()) == kScheme) {
        url.remove_prefix(kScheme.size());
    }
    const std::string_view host = url.substr(0, url.find('/'));
    return !host.empty() && host.find(' ') == std::string_view::npos;
}

bool IsValidPasvPortRange(std::int64_t low, std::int64_t high)
{
    return low >= 1 && low <= 65535 && high >= 1 && high <= 65535 && high >= low;
}

PasvCheck CheckPasvValues(const t_pasvvalues& values)
{
    if (values.ipType == static_cast<int>(PasvIpType::CustomAddress) && values.address.empty()) {
        return PasvCheck::BadAddress;
    }
    if (values.ipType == static_cast<int>(PasvIpType::FromUrl) && !IsValidPasvUrl(values.url)) {
        return PasvCheck::BadUrl;
    }
    // Port texts are ignored while custom ports are off.
    if (values.useCustomPorts &&
        !IsValidPasvPortRange(SettingNumberFromText(values.minPort), SettingNumberFromText(values.maxPort))) {
        return PasvCheck::BadPortRange;
    }
    return PasvCheck::Ok;
}
