#pragma once
// Texts of the connection list's time columns: how long a session has been connected and how
// long its transfer still needs at the speed shown.

#include "views/Connection.h"

#include <cstdint>
#include <string>

// "H:MM:SS"; negative durations count as 0.
std::string DurationText(std::int64_t seconds);

// Seconds the shown transfer still needs at the shown speed, rounded up; -1 when that is not
// known (no size, no progress yet, or no speed).
std::int64_t SecondsLeft(const t_connection& connection);
// From this many seconds on, the time left is shown in days and hours.
inline constexpr std::int64_t kLongTimeLeft = 100 * 3600;
// DurationText of SecondsLeft below kLongTimeLeft, then days and hours up to "> 99 天"; empty
// when it is not known.
std::string TimeLeftText(const t_connection& connection);
