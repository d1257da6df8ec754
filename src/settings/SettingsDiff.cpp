#include "settings/SettingsDiff.h"

#include "settings/SettingSecrets.h"

#include <algorithm>

bool t_settingsdiff::NeedsConfirmation() const
{
    return std::any_of(changed.begin(), changed.end(), [](Setting s) {
        return s == Setting::AdminPort || s == Setting::AdminIpBindings || s == Setting::AdminIpAddresses;
    });
}

t_settingsdiff DiffSettings(const CServerSettings& before, const CServerSettings& after)
{
    t_settingsdiff diff;
    for (const Setting s : kAllSettings) {
        if (IsSecretSetting(s)) {
            continue;
        }
        const bool number = SettingDef(s).kind == SettingKind::Number;
        if (number ? before.GetSettingNumber(s) != after.GetSettingNumber(s)
                   : before.GetSettingText(s) != after.GetSettingText(s)) {
            diff.changed.push_back(s);
        }
    }
    diff.downloadRulesChanged = before.DownloadRules() != after.DownloadRules();
    diff.uploadRulesChanged = before.UploadRules() != after.UploadRules();
    return diff;
}
