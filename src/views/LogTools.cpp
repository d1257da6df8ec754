#include "views/LogTools.h"

#include "views/StatusLogText.h"

const t_logentry* CLogTools::Add(std::string_view text, int type)
{
    // The history keeps what the log shows of a line: a 16 MiB line costs what its shown part costs.
    const std::uint64_t sequence = m_history.Add(ShownLogText(text), type);
    const t_logentry* entry = m_history.Find(sequence);
    if (entry == nullptr || !m_filter.Matches(*entry)) {
        return nullptr;
    }
    if (m_paused) {
        ++m_waiting;
        return nullptr;
    }
    m_lastShown = sequence;
    return entry;
}

void CLogTools::ClearAll(std::size_t stillOnTheirWay)
{
    m_waiting = 0;
    // The lines on their way are the newest ones the view was given: they pass the filter.
    const auto& entries = m_history.Entries();
    std::uint64_t keepFrom = m_lastShown + 1;
    for (auto it = entries.rbegin(); it != entries.rend() && stillOnTheirWay > 0; ++it) {
        if (it->sequence <= m_lastShown && m_filter.Matches(*it)) {
            keepFrom = it->sequence;
            --stillOnTheirWay;
        }
    }
    m_history.DropBefore(keepFrom);
    // Lines newer than the last one shown were held back by the pause, or let through by no filter.
    while (!m_history.Entries().empty() && m_history.Entries().back().sequence > m_lastShown) {
        m_history.DropNewest();
    }
}

t_logshow CLogTools::SetPaused(bool paused)
{
    if (paused == m_paused) {
        return {};
    }
    m_paused = paused;
    if (paused) {
        return {};
    }
    m_waiting = 0;
    t_logshow waiting;
    for (const t_logentry& entry : m_history.Entries()) {
        if (entry.sequence > m_lastShown && m_filter.Matches(entry)) {
            waiting.lines.push_back(&entry);
        }
    }
    if (waiting.lines.size() > kViewLines) {
        // More than the view holds: show just as much as it keeps.
        return Refill();
    }
    if (!waiting.lines.empty()) {
        m_lastShown = waiting.lines.back()->sequence;
    }
    return waiting;
}

t_logshow CLogTools::SetFilter(t_logfilter filter)
{
    m_filter = std::move(filter);
    m_waiting = 0;
    return Refill();
}

t_logshow CLogTools::Refill()
{
    t_logshow shown{true, m_history.Filtered(m_filter)};
    if (shown.lines.size() > kViewLines) {
        shown.lines.erase(shown.lines.begin(), shown.lines.end() - static_cast<std::ptrdiff_t>(kViewLines));
    }
    if (!m_history.Entries().empty()) {
        m_lastShown = m_history.Entries().back().sequence;
    }
    return shown;
}
