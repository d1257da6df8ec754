/*
 * Checks address filter entries and matches client addresses against them. Validation sorts an
 * entry into regular expression, compound (range or mask) or single address, and rewrites only the
 * last. Matching tells the forms apart again from the text alone: ranges and masks compare the
 * numeric address, wildcards compare its dotted text, and expressions go through a replaceable
 * host name lookup. Numeric addresses are in host byte order throughout and are converted only at
 * the system calls.
 */
#include "local/AddressFilter.h"

#include "local/HostNamePattern.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

std::optional<std::string> SystemHostName(std::uint32_t address)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    char host[NI_MAXHOST];
    // NI_NAMEREQD makes an address without a name fail; otherwise the call would return the
    // numeric text as if it were a host name.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0,
                    NI_NAMEREQD) != 0) {
        return std::nullopt;
    }
    return std::string(host);
}

HostNameLookup& hostNameLookup()
{
    static HostNameLookup lookup = SystemHostName;
    return lookup;
}

bool IsRegexEntry(std::string_view entry)
{
    // A lone "/" passes too, being both first and last character, so callers check the length
    // themselves.
    return !entry.empty() && entry.front() == '/' && entry.back() == '/';
}

// Collapses every run of wildcards that holds a "*" into one "*" (what replacing "?*", then
// "*?", then "**" by "*" until none is left comes to), in place and in one pass.
void CollapseWildcards(std::string& text)
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '?' && text[i] != '*') {
            text[out++] = text[i++];
            continue;
        }
        std::size_t runEnd = std::min(text.find_first_not_of("?*", i), text.size());
        if (text.find('*', i) < runEnd) {
            text[out++] = '*';
        } else {
            for (std::size_t k = i; k < runEnd; ++k) {
                text[out++] = text[k];
            }
        }
        i = runEnd;
    }
    text.resize(out);
}

bool IsValidSingleAddress(std::string_view entry, bool allowWildcards)
{
    // Checks the shape only: digits, and wildcards where allowed, with exactly three dots and none
    // at either end. Adjacent dots were already refused by CheckSyntax.
    if (entry.empty() || entry.front() == '.' || entry.back() == '.') {
        return false;
    }
    int dots = 0;
    for (char c : entry) {
        if (c == '.') {
            ++dots;
        } else if (!(c >= '0' && c <= '9') && !(allowWildcards && (c == '*' || c == '?'))) {
            return false;
        }
    }
    return dots == 3;
}

// The syntax check without the rewrite. Returns the kind found so the caller knows whether the
// entry has a normal form to take.
enum class Syntax { Invalid, Regex, Compound, Single };

Syntax CheckSyntax(std::string_view entry, bool allowWildcards)
{
    // Expressions must be recognized first, since their text may hold "..", "/" or "-", which mean
    // something else in the other forms.
    if (IsRegexEntry(entry)) {
        return entry.size() >= 3 && CHostNamePattern::Compile(entry) ? Syntax::Regex : Syntax::Invalid;
    }
    if (entry.find("..") != std::string_view::npos) {
        return Syntax::Invalid;
    }
    std::size_t d = entry.find('/');
    if (d == std::string_view::npos) {
        d = entry.find('-');
    }
    if (d != std::string_view::npos) {
        std::string_view before = entry.substr(0, d);
        std::string_view after = entry.substr(d + 1);
        if (after.find_first_of("/-") != std::string_view::npos ||
            CheckSyntax(after, false) == Syntax::Invalid || CheckSyntax(before, false) == Syntax::Invalid) {
            return Syntax::Invalid;
        }
        return Syntax::Compound;
    }
    return IsValidSingleAddress(entry, allowWildcards) ? Syntax::Single : Syntax::Invalid;
}

// inet_addr's reading of dotted text, in host order; an unreadable text gives all bits set.
std::uint32_t DottedToHost(std::string_view text)
{
    // inet_addr needs a terminated string, which a view does not promise.
    std::string copy(text);
    return ntohl(inet_addr(copy.c_str()));
}

bool MatchesRegex(std::string_view filter, std::uint32_t address)
{
    // The pattern comes first, so one that does not compile costs no name lookup. An address
    // without a name matches no expression.
    const std::shared_ptr<const CHostNamePattern> pattern =
        CHostNamePattern::Cached(filter.substr(1, filter.size() - 2));
    if (!pattern) {
        return false;
    }
    const std::optional<std::string> name = hostNameLookup()(address);
    return name && pattern->MatchesWhole(*name);
}

// "?" is any one character; "*" is one or more characters up to the next "." or the end.
bool MatchesWildcard(std::string_view pattern, std::string_view text)
{
    std::size_t p = 0;
    std::size_t t = 0;
    while (p < pattern.size() && t < text.size()) {
        char c = pattern[p];
        if (c == '*') {
            if (text[t] == '.') {
                return false;
            }
            while (t < text.size() && text[t] != '.') {
                ++t;
            }
            ++p;
        } else if (c == '?' || c == text[t]) {
            ++p;
            ++t;
        } else {
            return false;
        }
    }
    return p == pattern.size() && t == text.size();
}

} // namespace

bool IsValidAddressFilter(std::string& entry, bool allowWildcards)
{
    switch (CheckSyntax(entry, allowWildcards)) {
    case Syntax::Invalid:
        return false;
    case Syntax::Single:
        CollapseWildcards(entry);
        return true;
    default:
        return true;
    }
}

bool MatchesAddressFilter(std::string_view filter, std::uint32_t address, std::string_view addressText)
{
    if (filter == "*") {
        return true;
    }
    // This comes before the search for separators, because an expression holds slashes itself.
    if (filter.size() >= 2 && IsRegexEntry(filter)) {
        return MatchesRegex(filter, address);
    }
    std::size_t d = filter.find('-');
    const bool isRange = d != std::string_view::npos;
    if (!isRange) {
        d = filter.find('/');
    }
    if (d != std::string_view::npos) {
        std::string_view first = filter.substr(0, d);
        std::string_view second = filter.substr(d + 1);
        if (first.empty() || second.empty()) {
            return false;
        }
        const std::uint32_t a = DottedToHost(first);
        const std::uint32_t b = DottedToHost(second);
        return isRange ? (a <= address && address <= b) : ((a & b) == (address & b));
    }
    return MatchesWildcard(filter, addressText);
}

bool IsLocalAddress(std::uint32_t address)
{
    static const char* const kLocalRanges[] = {"127.0.0.1/255.0.0.0", "10.0.0.0/255.0.0.0",
                                               "172.16.0.0/255.240.0.0", "192.168.0.0/255.255.0.0",
                                               "169.254.0.0/255.255.0.0"};
    const std::string text = FormatIPv4(address);
    return std::any_of(std::begin(kLocalRanges), std::end(kLocalRanges),
                       [&](const char* range) { return MatchesAddressFilter(range, address, text); });
}

std::string FormatIPv4(std::uint32_t address)
{
    return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 0xFF) + '.' +
           std::to_string((address >> 8) & 0xFF) + '.' + std::to_string(address & 0xFF);
}

void SetHostNameLookup(HostNameLookup lookup)
{
    hostNameLookup() = lookup ? std::move(lookup) : HostNameLookup(SystemHostName);
}
