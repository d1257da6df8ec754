#pragma once
// How the settings pages show a number setting in an edit field and read it back.

#include <cstdint>
#include <string>
#include <string_view>

// The decimal text of the value's low 32 bits, signed.
std::string SettingNumberText(std::int64_t value);

// The text's leading integer as C's atoi reads it: leading white space, an optional sign, the
// digits up to the first non-digit; 0 when there are none. Values past the 32-bit range
// saturate.
std::int64_t SettingNumberFromText(std::string_view text);
