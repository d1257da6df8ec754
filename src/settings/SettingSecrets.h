#pragma once
// The settings that hold secrets: the administration password and the TLS key's pass phrase.
// They never come from a command line or an import file, and no listing or file shows them.
// Setting 18 goes to the server as "*" (keep the password) unless the administrator asked for a
// new one or for none; every front end sends settings through ApplyAdminPasswordEdit.

#include "settings/ServerSettings.h"

#include <string>
#include <string_view>

// What stands for a secret in listings and files, and for setting 18 on the wire: "keep the
// current one".
inline constexpr std::string_view kKeptSecret = "*";

bool IsSecretSetting(Setting setting);

enum class AdminPasswordChange { Keep, Set, Remove };

struct t_adminpasswordedit
{
    AdminPasswordChange change = AdminPasswordChange::Keep;
    std::string password; // the new password, for Set
};

// What the change box and the new-password field ask for: Keep when the box is not ticked,
// Remove when it is ticked with nothing typed, else Set.
t_adminpasswordedit AdminPasswordEdit(bool changeBox, std::string_view password);

// Removing the password opens the administration port to anyone who reaches it: every front end
// asks before it sends that.
bool AdminPasswordEditNeedsConfirmation(const t_adminpasswordedit& edit);

// Writes setting 18 as it must go out, whatever the server sent for it.
void ApplyAdminPasswordEdit(CServerSettings& settings, const t_adminpasswordedit& edit);

// Whether a received setting 18 asks the server to keep its password.
bool KeepsAdminPassword(std::string_view adminPasswordSetting);
