#include "views/LogTools.h"

#include "views/StatusLogText.h"

void CLogTools::Add(std::string_view text, int type)
{
    // The history keeps what the log shows of a line: a 16 MiB line costs what its shown part costs.
    const std::uint64_t sequence = m_history.Add(ShownLogText(text), type);
    const t_logentry* entry = m_history.Find(sequence);
    if (entry == nullptr || !m_filter.Matches(*entry)) {
        return;
    }
    if (m_paused) {
        ++m_waiting;
        return;
    }
    m_lastShown = sequence;
    m_sink.ShowLine(entry->text, entry->type);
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

void CLogTools::SetPaused(bool paused)
{
    if (paused == m_paused) {
        return;
    }
    m_paused = paused;
    if (paused) {
        return;
    }
    m_waiting = 0;
    std::vector<const t_logentry*> waiting;
    for (const t_logentry& entry : m_history.Entries()) {
        if (entry.sequence > m_lastShown && m_filter.Matches(entry)) {
            waiting.push_back(&entry);
        }
    }
    if (waiting.size() > kViewLines) {
        // More than the view holds: show just as much as it keeps.
        Refill();
        return;
    }
    for (const t_logentry* entry : waiting) {
        m_lastShown = entry->sequence;
        m_sink.ShowLine(entry->text, entry->type);
    }
}

void CLogTools::SetFilter(t_logfilter filter)
{
    m_filter = std::move(filter);
    m_waiting = 0;
    Refill();
}

void CLogTools::Refill()
{
    std::vector<const t_logentry*> shown = m_history.Filtered(m_filter);
    if (shown.size() > kViewLines) {
        shown.erase(shown.begin(), shown.end() - static_cast<std::ptrdiff_t>(kViewLines));
    }
    if (!m_history.Entries().empty()) {
        m_lastShown = m_history.Entries().back().sequence;
    }
    m_sink.ShowOnly(shown);
}
