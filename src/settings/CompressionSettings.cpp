/*
 * Checks the compression levels by their leading integer and the address list entry by entry, on a
 * copy, so the caller's text stays as it is.
 */
#include "settings/CompressionSettings.h"

#include "local/AddressFilter.h"
#include "settings/SettingNumberText.h"

#include <string>

bool IsValidCompressionMinLevel(std::string_view text)
{
    const std::int64_t level = SettingNumberFromText(text);
    return level >= 1 && level <= 8;
}

bool IsValidCompressionMaxLevel(std::string_view text)
{
    const std::int64_t level = SettingNumberFromText(text);
    return level >= 8 && level <= 9;
}

bool IsValidCompressionFilterList(std::string_view text)
{
    std::string list(text);
    for (char& c : list) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    for (std::size_t pos; (pos = list.find("  ")) != std::string::npos;) {
        list.erase(pos, 1);
    }
    // The added space gives the last entry an end for find. A list already ending in a space now
    // ends in two, which find_first_not_of skips together.
    if (!list.empty()) {
        list += ' ';
    }
    std::size_t pos = 0;
    while (pos < list.size()) {
        const std::size_t end = list.find(' ', pos);
        std::string entry = list.substr(pos, end - pos);
        if (!IsValidAddressFilter(entry, true)) {
            return false;
        }
        pos = list.find_first_not_of(' ', end);
        if (pos == std::string::npos) {
            break;
        }
    }
    return true;
}
