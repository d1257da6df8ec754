#pragma once

#include <cstdint>
#include <string>

// A number in decimal with the user's thousands separator before every group of three digits
// counted from the right.
std::string FormatNumberGrouped(std::int64_t value);

// The separator FormatNumberGrouped uses: the user locale's (LC_NUMERIC) at first use, "," when
// the locale has none. Settable for tests and for users who want another.
void SetThousandsSeparator(std::string separator);
const std::string& ThousandsSeparator();
