#pragma once
// How the account speed limit pages show and store a direction's values. The user page offers
// all four modes (0 as the group .. 3 by rules) as radio buttons 0..3; the group page has no
// "as the group" button, so its buttons 0..2 stand for modes 1..3 and a group never stores 0.

#include <cstdint>

enum class t_speedlimitpage { User, Group };

// The radio button to select for a stored mode; the group page shows mode 0 as "no limit".
int SpeedLimitRadioForMode(t_speedlimitpage page, int mode);
// The mode to store for the selected radio button (-1: none selected, stored as the page's
// first mode).
int SpeedLimitModeForRadio(t_speedlimitpage page, int radio);

// The range the fixed-limit field accepts, and what is stored: the wire field has 16 bits.
inline constexpr std::int64_t kMinEnteredSpeedLimit = 1;
inline constexpr std::int64_t kMaxEnteredSpeedLimit = 1000000000;
int StoredFixedSpeedLimit(std::int64_t entered);

// The check box state (0 clear, 1 ticked, 2 as the group) shown for a stored
// ignoreServerSpeedLimit value, and the value stored for a box state.
int IgnoreSpeedLimitBoxState(t_speedlimitpage page, int stored);
int IgnoreSpeedLimitStoredValue(t_speedlimitpage page, int boxState);
