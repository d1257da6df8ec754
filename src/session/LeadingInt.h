#pragma once

#include <string_view>

// The number at the start of a text as C's atoi reads it: leading white space, an optional
// sign, then digits; 0 when there are none. Values past the int range saturate instead of
// being undefined. Read as the settings pages read their number fields.
int ReadLeadingInt(std::string_view text);
