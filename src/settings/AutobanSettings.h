#pragma once
// The check of the autoban page.

#include <cstdint>
#include <string_view>

enum class AutobanFault { None, Attempts, Hours };

// Nothing is checked while autoban is off. The failed-login count (leading integer) must be 5 to
// 999; the ban length in hours 1 to 999, unless the ban is permanent (banType 1).
AutobanFault CheckAutoban(bool enabled, std::string_view attempts, std::int64_t banType,
                          std::string_view hours);
