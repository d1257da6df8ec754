/*
 * Converts speed limit values between their stored form and the states of a page's controls,
 * bringing out-of-range input back into range.
 */
#include "accounts/AccountSpeedLimitValues.h"

#include "accounts/Group.h"

#include <algorithm>

int SpeedLimitRadioForMode(t_speedlimitpage page, int mode)
{
    const int clamped = std::clamp(mode, int{kSpeedAsGroup}, int{kSpeedByRules});
    if (page == t_speedlimitpage::User) {
        return clamped;
    }
    // Mode 3 is button 2; mode 0 would give -1, which is raised to 0.
    return std::max(clamped - 1, 0);
}

int SpeedLimitModeForRadio(t_speedlimitpage page, int radio)
{
    if (page == t_speedlimitpage::User) {
        return std::clamp(radio, int{kSpeedAsGroup}, int{kSpeedByRules});
    }
    // No selection (-1) becomes 0 here and is clamped to kSpeedUnlimited.
    return std::clamp(radio + 1, int{kSpeedUnlimited}, int{kSpeedByRules});
}

int StoredFixedSpeedLimit(std::int64_t entered)
{
    return static_cast<int>(std::clamp<std::int64_t>(entered, kMinEnteredSpeedLimit, CSpeedLimit::kMaxSpeed));
}

int IgnoreSpeedLimitBoxState(t_speedlimitpage page, int stored)
{
    if (page == t_speedlimitpage::Group) {
        return stored != 0 ? 1 : 0;
    }
    // The remainder takes the sign of `stored`, so 3 is added before the second %: -1 gives 2.
    return ((stored % 3) + 3) % 3;
}

int IgnoreSpeedLimitStoredValue(t_speedlimitpage page, int boxState)
{
    if (page == t_speedlimitpage::Group) {
        return boxState != 0 ? 1 : 0;
    }
    return std::clamp(boxState, 0, 2);
}
