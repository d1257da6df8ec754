/*
 * Splits a typed filter list at white space and looks for the first entry that cannot be used.
 */
#include "settings/FilterList.h"

#include "local/AddressFilter.h"

std::vector<std::string> SplitFilterList(std::string_view text)
{
    std::vector<std::string> entries;
    std::string current;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            if (!current.empty()) {
                entries.push_back(std::move(current));
                // A moved-from string has unspecified content, so it is cleared before the next
                // entry.
                current.clear();
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        entries.push_back(std::move(current));
    }
    return entries;
}

std::optional<std::string> FirstInvalidFilterEntry(std::string_view text)
{
    for (std::string& entry : SplitFilterList(text)) {
        if (entry == "*") {
            continue;
        }
        // The check may rewrite its argument; the copy lets the entry be returned as typed.
        std::string copy = entry;
        if (!IsValidAddressFilter(copy, true)) {
            return entry;
        }
    }
    return std::nullopt;
}
