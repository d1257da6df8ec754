/*
 * Turns the administrator's password input into the text stored for setting 18. AdminPasswordEdit
 * reads the box and the field, and ApplyAdminPasswordEdit writes the outcome, which must happen
 * before the settings block is built.
 */
#include "settings/SettingSecrets.h"

bool IsSecretSetting(Setting setting)
{
    return setting == Setting::AdminPassword || setting == Setting::SslKeyPassword;
}

t_adminpasswordedit AdminPasswordEdit(bool changeBox, std::string_view password)
{
    // Text left in the field is ignored while the box is not ticked.
    if (!changeBox) {
        return {};
    }
    if (password.empty()) {
        return {AdminPasswordChange::Remove, {}};
    }
    return {AdminPasswordChange::Set, std::string(password)};
}

bool AdminPasswordEditNeedsConfirmation(const t_adminpasswordedit& edit)
{
    return edit.change == AdminPasswordChange::Remove;
}

void ApplyAdminPasswordEdit(CServerSettings& settings, const t_adminpasswordedit& edit)
{
    switch (edit.change) {
    case AdminPasswordChange::Keep:
        settings.SetSettingText(Setting::AdminPassword, kKeptSecret);
        return;
    case AdminPasswordChange::Set:
        settings.SetSettingText(Setting::AdminPassword, edit.password);
        return;
    case AdminPasswordChange::Remove:
        // Empty text means no password, unlike kKeptSecret, which leaves the current one.
        settings.SetSettingText(Setting::AdminPassword, "");
        return;
    }
}

bool KeepsAdminPassword(std::string_view adminPasswordSetting)
{
    return adminPasswordSetting == kKeptSecret;
}
