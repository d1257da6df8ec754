// Checks and matches arbitrary filter entries. Input: four address bytes, then the entry; the
// resolved host name for regular expressions is the entry text after its first newline.
#include "local/AddressFilter.h"

#include <cstdlib>
#include <string>

namespace {

std::string hostName;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool offline = [] {
        SetHostNameLookup([](std::uint32_t) { return std::optional<std::string>(hostName); });
        return true;
    }();
    (void)offline;
    if (size < 4) {
        return 0;
    }
    const std::uint32_t address = (std::uint32_t{data[0]} << 24) | (std::uint32_t{data[1]} << 16) |
                                  (std::uint32_t{data[2]} << 8) | data[3];
    std::string entry(reinterpret_cast<const char*>(data + 4), size - 4);
    std::size_t newline = entry.find('\n');
    hostName = newline == std::string::npos ? std::string() : entry.substr(newline + 1);
    if (newline != std::string::npos) {
        entry.resize(newline);
    }

    const std::string text = FormatIPv4(address);
    (void)MatchesAddressFilter(entry, address, text);
    std::string normal = entry;
    if (IsValidAddressFilter(normal, true)) {
        // The normal form is valid and already normal.
        std::string again = normal;
        if (!IsValidAddressFilter(again, true) || again != normal) {
            std::abort();
        }
        (void)MatchesAddressFilter(normal, address, text);
    }
    std::string strict = entry;
    (void)IsValidAddressFilter(strict, false);
    (void)IsLocalAddress(address);
    return 0;
}
