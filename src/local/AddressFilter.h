#pragma once
// IPv4 address filter entries: a single address (with "*" and "?" wildcards), a range
// "a-b", an address with a dotted mask "a/m", or a regular expression "/expr/" matched against
// the client's host name. The lone "*" (every address) is accepted by the lists that allow it,
// not by the syntax check.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// True when the entry is valid. A valid single address is rewritten to its normal form (runs of
// wildcards collapsed to one "*"); callers that keep the entry keep the rewritten text.
bool IsValidAddressFilter(std::string& entry, bool allowWildcards = true);

// Whether the client address (host order, and the same address as dotted text) matches the
// filter. A regular-expression filter looks up the address's host name, which blocks.
bool MatchesAddressFilter(std::string_view filter, std::uint32_t address, std::string_view addressText);

// Loopback, private and link-local ranges.
bool IsLocalAddress(std::uint32_t address);

// The dotted text of an address in host order.
std::string FormatIPv4(std::uint32_t address);

// The reverse name lookup regular-expression filters use (address in host order; nullopt when
// no name is found). The default asks the system resolver. Tests and tools may replace it;
// passing an empty function restores the default.
using HostNameLookup = std::function<std::optional<std::string>(std::uint32_t)>;
void SetHostNameLookup(HostNameLookup lookup);
