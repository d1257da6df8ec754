/*
 * Averages a session's bytes over one slot per second, with Add filling the current slot and Tick
 * moving on to the next.
 */
#include "views/SpeedRing.h"

std::uint32_t CSpeedRing::Add(std::uint32_t bytes)
{
    m_slots[m_cursor] += bytes;
    return Average();
}

std::uint32_t CSpeedRing::Tick(std::uint32_t speed)
{
    // A second with bytes keeps the speed passed in; an idle one lowers it: 300 bytes, then an
    // idle second, give 300 / 2 = 150.
    if (m_slots[m_cursor] == 0) {
        speed = Average();
    }
    if (++m_cursor == kSlots) {
        m_cursor = 0;
        m_wrapped = true;
    }
    // Drops the bytes counted here ten ticks ago.
    m_slots[m_cursor] = 0;
    return speed;
}

void CSpeedRing::Reset()
{
    m_cursor = 0;
    m_wrapped = false;
    // The other slots may keep old values: Average reads only up to the cursor until the first
    // wrap, and Tick clears each slot on entry.
    m_slots[0] = 0;
}

std::uint32_t CSpeedRing::Average() const
{
    const std::uint32_t n = m_wrapped ? kSlots : static_cast<std::uint32_t>(m_cursor + 1);
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        sum += m_slots[i];
    }
    return sum / n;
}
