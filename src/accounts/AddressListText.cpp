/*
 * Turns address filter lists into field text and back, and checks such text. Parsing, checking and
 * finding the rejected entry all split with SplitAddressListText and judge each piece with
 * AcceptAddressListEntry, so they agree on what an entry is and which ones are accepted.
 */
#include "accounts/AddressListText.h"

#include "accounts/AccountWireLimits.h"
#include "local/AddressFilter.h"

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

} // namespace

std::string FormatAddressListText(const std::vector<std::string>& entries)
{
    std::string text;
    for (const std::string& entry : entries) {
        text += entry;
        text += kAddressListLineBreak;
    }
    return text;
}

std::vector<std::string> SplitAddressListText(std::string_view text)
{
    std::vector<std::string> entries;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsSeparator(text[pos])) {
            ++pos;
        }
        const std::size_t start = pos;
        while (pos < text.size() && !IsSeparator(text[pos])) {
            ++pos;
        }
        // White space at the end of the text leaves pos equal to start and adds nothing: "a\r\n\nb
        // " gives just "a" and "b".
        if (pos > start) {
            entries.emplace_back(text.substr(start, pos - start));
        }
    }
    return entries;
}

bool AcceptAddressListEntry(std::string& entry)
{
    return entry == "*" || IsValidAddressFilter(entry, true);
}

int FirstRejectedAddressEntry(std::string_view text)
{
    std::vector<std::string> entries = SplitAddressListText(text);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!AcceptAddressListEntry(entries[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

AddressListCheck CheckAddressListText(std::string_view text)
{
    std::vector<std::string> entries = SplitAddressListText(text);
    for (std::string& entry : entries) {
        if (!AcceptAddressListEntry(entry)) {
            return AddressListCheck::InvalidEntry;
        }
        // The length is measured after acceptance because that step can rewrite the entry, and the
        // rewritten form is the one to send. The first entry with either problem ends the check,
        // so TooMany is reported only when each entry passes.
        if (!FitsWireText(entry)) {
            return AddressListCheck::TooLong;
        }
    }
    return FitsWireCount(entries.size()) ? AddressListCheck::Ok : AddressListCheck::TooMany;
}

std::vector<std::string> ParseAddressListText(std::string_view text)
{
    std::vector<std::string> accepted;
    for (std::string& entry : SplitAddressListText(text)) {
        if (AcceptAddressListEntry(entry)) {
            accepted.push_back(std::move(entry));
        }
    }
    return accepted;
}
