/*
 * Computes and formats session times. TimeLeftText takes its number from SecondsLeft, where a
 * negative result means unknown, and passes shorter times to DurationText.
 */
#include "views/SessionTimes.h"

#include "platform/Translate.h"

#include <cstdio>

std::string DurationText(std::int64_t seconds)
{
    if (seconds < 0) {
        seconds = 0;
    }
    char text[32];
    // Hours are not wrapped into days: 3725 gives 1:02:05 and 359999 gives 99:59:59.
    std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

std::int64_t SecondsLeft(const t_connection& connection)
{
    // The speed test also guards the division below.
    if (connection.transferMode == 0 || !connection.hasProgress || connection.shownTotal < 0 ||
        connection.shownSpeed == 0) {
        return -1;
    }
    const std::int64_t left = connection.shownTotal - connection.shownOffset;
    if (left <= 0) {
        return 0;
    }
    const std::int64_t speed = connection.shownSpeed;
    // 1000 bytes at 300 per second give 3 + 1 = 4 seconds.
    return left / speed + (left % speed != 0 ? 1 : 0); // rounded up, without overflow at the top
}

std::string TimeLeftText(const t_connection& connection)
{
    const std::int64_t seconds = SecondsLeft(connection);
    if (seconds < 0) {
        return std::string();
    }
    if (seconds < kLongTimeLeft) {
        return DurationText(seconds);
    }
    // A slow transfer of a large file: hours and minutes would only flicker.
    constexpr std::int64_t kDay = 24 * 3600;
    if (seconds >= 100 * kDay) {
        return Translate("SessionTimes", "> 99 天");
    }
    // 360000 seconds, the first value shown this way, give 4 days and 4 hours.
    return FillText(Translate("SessionTimes", "%1 天 %2 小时"),
                    {std::to_string(seconds / kDay), std::to_string(seconds % kDay / 3600)});
}
