/*
 * Byte counts gather in a running second that Tick moves into a bounded history.
 */
#include "views/TrafficHistory.h"

#include <algorithm>

void CTrafficHistory::Add(int direction, std::int64_t bytes)
{
    (direction == 0 ? m_current.received : m_current.sent) += bytes;
}

void CTrafficHistory::Tick()
{
    m_history.push_back(m_current);
    m_current = {};
    while (m_history.size() > m_seconds) {
        m_history.pop_front();
    }
}

void CTrafficHistory::Clear()
{
    m_history.clear();
    m_current = {};
}

std::int64_t CTrafficHistory::Peak() const
{
    // The running second is not in the history, so it does not count until Tick.
    std::int64_t peak = 0;
    for (const t_second& second : m_history) {
        peak = std::max({peak, second.received, second.sent});
    }
    return peak;
}
