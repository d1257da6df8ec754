#pragma once
// Rules of the administration interface page: its port, the addresses it binds to, the
// addresses allowed to reach it, and a new administration password.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

bool IsValidAdminPort(std::int64_t port);

// The binding list to store: the dotted addresses found in free text, each once, in canonical
// four-part form and in order of appearance, joined by single spaces; 127.0.0.1 is left out
// because the server always binds it. A "*" outside an address makes the whole list "*".
// Tokens that are no address are dropped; this never fails.
std::string NormaliseAdminBindings(std::string_view text);

// The first entry of a list of address filters (separated by spaces, tabs and line breaks) that
// is neither "*" nor a valid filter with wildcards; nullopt when every entry is valid.
std::optional<std::string> FirstInvalidAdminAddress(std::string_view list);

enum class AdminPasswordCheck { Ok, TooShort, Mismatch };

// A new password must be at least 6 characters and typed twice alike; both fields empty means
// "remove the password" and passes. Not changing the password always passes.
AdminPasswordCheck CheckAdminPassword(bool change, std::string_view password, std::string_view again);

// What the page holds when OK is pressed; the port as typed.
struct t_adminvalues
{
    std::string port;
    std::string allowedAddresses;
    bool changePassword = false;
    std::string password;
    std::string passwordAgain;
};

enum class AdminCheck { Ok, BadPort, BadAddress, PasswordTooShort, PasswordMismatch };

// The page's checks in the order it reports them; only the first failure counts.
AdminCheck CheckAdminValues(const t_adminvalues& values);
