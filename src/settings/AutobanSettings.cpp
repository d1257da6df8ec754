/*
 * Checks the autoban page's fields, reading the numbers as typed and stopping at the first fault.
 */
#include "settings/AutobanSettings.h"

#include "settings/SettingNumberText.h"

AutobanFault CheckAutoban(bool enabled, std::string_view attempts, std::int64_t banType,
                          std::string_view hours)
{
    if (!enabled) {
        return AutobanFault::None;
    }
    const std::int64_t count = SettingNumberFromText(attempts);
    if (count < 5 || count > 999) {
        return AutobanFault::Attempts;
    }
    // A permanent ban has no length, so whatever stands in the hours field is accepted.
    if (banType == 1) {
        return AutobanFault::None;
    }
    const std::int64_t length = SettingNumberFromText(hours);
    if (length < 1 || length > 999) {
        return AutobanFault::Hours;
    }
    return AutobanFault::None;
}
