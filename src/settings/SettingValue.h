#pragma once
// One slot of the server settings cache.

#include "settings/SettingsTable.h"

#include <cstdint>
#include <string>

struct t_settingvalue
{
    SettingKind kind = SettingKind::Text; // as received, or as last stored
    std::string text;                     // UTF-8
    std::int64_t number = 0;

    bool operator==(const t_settingvalue&) const = default;
};
