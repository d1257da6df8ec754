#pragma once
// Server settings in the text form: every setting by number and name, and both speed limit
// rule lists, so that an export imports back to the same block.

#include "settings/ServerSettings.h"

#include <optional>
#include <string>
#include <string_view>

std::string WriteSettingsText(const CServerSettings& settings, std::string_view origin);

// Applies what the text holds to `settings` (settings it leaves out keep their value; a rule
// section replaces that list; a secret must read "*", which keeps it). False with the line and
// reason in error for a text without the export's first line, a name that is not its number's,
// and a value its page could not store.
bool ReadSettingsText(std::string_view text, CServerSettings& settings, std::string& error);

// The command that changes a secret setting.
std::string SecretCommandFor(Setting setting);

// The setting a command-line name stands for: its number, or its name in any letter case;
// nullopt when none.
std::optional<Setting> FindSetting(std::string_view nameOrNumber);

// One setting's value as the text form writes it (a number, or a quoted text; "*" for a secret).
std::string SettingValueText(const CServerSettings& settings, Setting n);

// Sets one setting from a command-line value (numbers as decimal, texts as given); false with
// the reason in error when a number does not read or is no value its page could store.
bool SetSettingFromText(CServerSettings& settings, Setting n, std::string_view value, std::string& error);
