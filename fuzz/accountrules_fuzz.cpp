// The account pages' text rules on any text: address lists, aliases, shared paths, limit
// fields and leading integers. A list shown and read back stays the same list; normal forms are
// fixed points; numbers read as C's atoi reads them, without overflow.
#include "accounts/AccountLimits.h"
#include "accounts/AddressListText.h"
#include "accounts/FolderRules.h"
#include "session/LeadingInt.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void checkAddressList(std::string_view text)
{
    const std::vector<std::string> entries = ParseAddressListText(text);
    const std::string shown = FormatAddressListText(entries);
    if (ParseAddressListText(shown) != entries || FirstRejectedAddressEntry(shown) != -1) {
        std::abort();
    }
    const int rejected = FirstRejectedAddressEntry(text);
    const std::vector<std::string> split = SplitAddressListText(text);
    if (rejected < -1 || rejected >= static_cast<int>(split.size())) {
        std::abort();
    }
    if (rejected == -1 && entries.size() != split.size()) {
        std::abort();
    }
}

void checkAliases(std::string_view text)
{
    const std::string normal = NormaliseAliasText(text);
    if (NormaliseAliasText(normal) != normal || normal.find("||") != std::string::npos ||
        (!normal.empty() && (normal.front() == '|' || normal.back() == '|'))) {
        std::abort();
    }
    const std::vector<std::string> aliases = SplitAliases(text);
    for (const std::string& alias : aliases) {
        if (alias.empty() || alias.find('|') != std::string::npos) {
            std::abort();
        }
    }
    if (SplitAliases(JoinAliases(aliases)) != aliases) {
        std::abort();
    }
    (void)IsValidSharedPath(text);
}

// What C's strtol reads, clamped to the int range.
long long referenceLeadingInt(const std::string& text)
{
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return value;
}

void checkNumbers(std::string_view text)
{
    const std::string copy(text.substr(0, text.find('\0')));
    // strtoll also reads hexadecimal prefixes and locale blanks only in other bases; base 10 is
    // what atoi reads.
    const long long reference = referenceLeadingInt(copy);
    const int leading = ReadLeadingInt(copy);
    const long long clamped = reference < INT_MIN ? INT_MIN : (reference > INT_MAX ? INT_MAX : reference);
    if (leading != clamped) {
        std::abort();
    }
    const std::int64_t limit = ReadLimitText(copy);
    if (reference > INT_MIN && reference < INT_MAX && limit != reference) {
        std::abort();
    }
    (void)CheckConnectionLimits(limit, ReadLimitText(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkAddressList(text);
    checkAliases(text);
    checkNumbers(text);
    return 0;
}
