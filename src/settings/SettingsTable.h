#pragma once
// The server's 60 numbered settings: name, kind on the wire, and the page that edits each.

#include "settings/Setting.h"

#include <cstdint>

enum class SettingKind : std::uint8_t { Text = 0, Number = 1 };

enum class SettingPage {
    None, // sent back exactly as received
    General,
    Security,
    Miscellaneous,
    PassiveMode,
    WelcomeMessage,
    AdminInterface,
    Logging,
    Gss,
    SpeedLimits,
    Compression,
    IpBindings,
    IpFilter,
    SslTls,
    Autoban,
};

struct t_settingdef
{
    const char* name; // identifies the setting; never sent
    SettingKind kind;
    SettingPage page;
};

const t_settingdef& SettingDef(Setting setting);
