#pragma once
// The checks the settings pages make on OK, over a whole set of settings, in the pages' order:
// the first failing setting and the page's message. The shell tool runs it before it sends
// settings, so that it never sends what the settings dialog would refuse.

#include "settings/ServerSettings.h"

#include <optional>
#include <string>

struct t_settingsfault
{
    Setting setting = Setting::ServerPorts; // the setting at fault
    std::string message;                    // the page's message (UTF-8)
};

std::optional<t_settingsfault> CheckServerSettings(const CServerSettings& settings);
