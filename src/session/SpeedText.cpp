/*
 * Turns transfer byte counts into a speed and its display text. CTransferMeter::Tick compares the
 * running total with the one kept from the last tick and returns a rate per second, and
 * FormatSpeedText cuts such a number to a few digits and a unit. Tick moves the meter's state on,
 * so a second call in the same interval sees no new bytes.
 */
#include "session/SpeedText.h"

#include "platform/Translate.h"

#include <cmath>
#include <limits>

std::string FormatSpeedText(std::int64_t bytesPerSecond)
{
    static constexpr t_translatable units[] = {
        TranslatableText("ConnectionTexts", "字节/秒"), TranslatableText("ConnectionTexts", "KB/秒"),
        TranslatableText("ConnectionTexts", "MB/秒"), TranslatableText("ConnectionTexts", "GB/秒"),
        TranslatableText("ConnectionTexts", "TB/秒")};
    std::string text = std::to_string(bytesPerSecond);
    std::size_t drops = 0;
    while (text.size() > 4) {
        text.pop_back();
        ++drops;
    }
    // Digits are cut off, not rounded: 12345 drops one and gives "12,34" KB, 123456 drops two and
    // gives "123,4" KB, 1234567 drops three and stays "1234" KB without a comma.
    const std::size_t r = drops % 3;
    if (r != 0) {
        text.insert(r + 1, ",");
    }
    const std::size_t unit = (drops + 2) / 3;
    // Thirteen dropped digits, a 17-digit number, give unit 5, one past the table.
    if (unit >= std::size(units)) {
        return Translate("SpeedText", "无");
    }
    return text + " " + Translate(units[unit]);
}

std::int64_t CTransferMeter::Tick(std::uint32_t elapsedMs)
{
    // Unsigned wrap keeps the arithmetic defined for absurd totals; the result is the same
    // two's-complement value the signed sum would give.
    const auto delta = static_cast<std::int64_t>(static_cast<std::uint64_t>(m_total) -
                                                 static_cast<std::uint64_t>(m_lastTotal));
    std::int64_t shown = delta;
    // Deltas of 1000 and then 3000 give 2000; over 500 ms that is 4000 per second. The wider type
    // holds a sum that 64 bits could not.
    if (m_previousDelta != 0 && delta != 0) {
        shown = static_cast<std::int64_t>(
            (static_cast<__int128>(m_previousDelta) + static_cast<__int128>(delta)) / 2);
    }
    // The raw delta is kept, not the average, so a burst affects two ticks at most.
    m_previousDelta = delta;
    m_lastTotal = m_total;
    if (elapsedMs == 0) {
        // Two ticks within the same millisecond: no meaningful rate; report the delta as is.
        return shown;
    }
    const double speed = static_cast<double>(shown) * 1000.0 / static_cast<double>(elapsedMs);
    // Converting a double outside the 64-bit range is undefined, so values near 2^63 are clamped
    // first.
    if (!(std::fabs(speed) < 9.2e18)) {
        return speed < 0 ? std::numeric_limits<std::int64_t>::min()
                         : std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(speed);
}
