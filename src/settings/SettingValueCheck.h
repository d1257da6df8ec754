#pragma once
// Whether a number could have come from the settings pages: a check box stores 0 or 1, a choice
// one of its options, an edit field a 32-bit number. Imports pass every value through this
// before the pages' own checks (CheckServerSettings) run on the whole.

#include "settings/Setting.h"

#include <cstdint>
#include <optional>
#include <string>

// Why the value cannot be stored in the setting (UTF-8); nullopt when it can.
std::optional<std::string> SettingValueProblem(Setting setting, std::int64_t value);
