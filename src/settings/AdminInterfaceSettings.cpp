/*
 * Judges and tidies the values of the administration interface page. CheckAdminValues takes the
 * port, the allowed addresses and the password in turn and stops at the first failure, while
 * NormaliseAdminBindings stands apart and rewrites free text instead of refusing it. The functions
 * work on their arguments alone and keep no state between calls.
 */
#include "settings/AdminInterfaceSettings.h"

#include "local/AddressFilter.h"
#include "settings/SettingNumberText.h"

#include <algorithm>
#include <arpa/inet.h>
#include <vector>

namespace {

constexpr std::string_view kLoopback = "127.0.0.1";

bool isListSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::size_t utf8Length(std::string_view text)
{
    // Continuation bytes (binary 10xxxxxx) are skipped, so a character counts once however many
    // bytes it takes: six Chinese characters are 18 bytes but length 6.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The system's dotted-address parser (it also takes the short and octal forms) written back in
// canonical four-part form; nullopt when the token is no address.
std::optional<std::string> canonicalAddress(const std::string& token)
{
    in_addr address{};
    if (inet_aton(token.c_str(), &address) == 0) {
        return std::nullopt;
    }
    return FormatIPv4(ntohl(address.s_addr));
}

} // namespace

bool IsValidAdminPort(std::int64_t port)
{
    return port >= 1 && port <= 65535;
}

std::string NormaliseAdminBindings(std::string_view text)
{
    std::vector<std::string> addresses;
    std::string token;
    auto endToken = [&] {
        if (token.empty()) {
            return;
        }
        if (auto address = canonicalAddress(token);
            address && std::find(addresses.begin(), addresses.end(), *address) == addresses.end()) {
            addresses.push_back(std::move(*address));
        }
        token.clear();
    };
    for (const char c : text) {
        if ((c >= '0' && c <= '9') || c == '.') {
            token += c;
            continue;
        }
        // A star directly after digits or a dot only ends the token like any other separator;
        // elsewhere it discards what was collected so far.
        if (c == '*' && token.empty()) {
            return "*";
        }
        endToken();
    }
    // The last token has no separator behind it, so it is flushed here.
    endToken();

    std::string result;
    for (const std::string& address : addresses) {
        // Tested after canonicalising, so "127.1" is dropped too; text naming only loopback yields
        // an empty list.
        if (address == kLoopback) {
            continue;
        }
        if (!result.empty()) {
            result += ' ';
        }
        result += address;
    }
    return result;
}

std::optional<std::string> FirstInvalidAdminAddress(std::string_view list)
{
    std::size_t pos = 0;
    while (pos < list.size()) {
        if (isListSeparator(list[pos])) {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < list.size() && !isListSeparator(list[end])) {
            ++end;
        }
        std::string entry(list.substr(pos, end - pos));
        if (entry != "*") {
            std::string checked = entry; // the check may rewrite it; the list stays as typed
            if (!IsValidAddressFilter(checked, true)) {
                return entry;
            }
        }
        pos = end;
    }
    return std::nullopt;
}

AdminPasswordCheck CheckAdminPassword(bool change, std::string_view password, std::string_view again)
{
    // Both fields empty must pass before the length test, which would refuse them as too short.
    if (!change || (password.empty() && again.empty())) {
        return AdminPasswordCheck::Ok;
    }
    if (utf8Length(password) < 6) {
        return AdminPasswordCheck::TooShort;
    }
    if (password != again) {
        return AdminPasswordCheck::Mismatch;
    }
    return AdminPasswordCheck::Ok;
}

AdminCheck CheckAdminValues(const t_adminvalues& values)
{
    // Text without a leading number reads as 0, so an empty port field fails the range test.
    if (!IsValidAdminPort(SettingNumberFromText(values.port))) {
        return AdminCheck::BadPort;
    }
    if (FirstInvalidAdminAddress(values.allowedAddresses)) {
        return AdminCheck::BadAddress;
    }
    switch (CheckAdminPassword(values.changePassword, values.password, values.passwordAgain)) {
    case AdminPasswordCheck::TooShort:
        return AdminCheck::PasswordTooShort;
    case AdminPasswordCheck::Mismatch:
        return AdminCheck::PasswordMismatch;
    case AdminPasswordCheck::Ok:
        break;
    }
    return AdminCheck::Ok;
}
