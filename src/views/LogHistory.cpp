/*
 * Keeps log lines in a deque bounded by line count and by bytes, reads session details out of a
 * line's text, and filters and searches what is kept. Add numbers a line, charges its cost to a
 * running byte total and evicts from the front; the removals take the same cost off again. Search
 * and Filtered both rely on t_logfilter::Matches, which parses the session header only when a
 * session condition is set.
 */
#include "views/LogHistory.h"

#include "protocol/AdminProtocol.h"

#include <algorithm>
#include <charconv>

namespace {

char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

// A line's share of the byte limit: its text and what keeping it costs.
std::size_t CostOf(const t_logentry& entry)
{
    return entry.text.size() + sizeof(t_logentry);
}

} // namespace

bool ContainsNoCase(std::string_view text, std::string_view piece)
{
    if (piece.empty()) {
        return true;
    }
    const auto found = std::search(text.begin(), text.end(), piece.begin(), piece.end(),
                                   [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
    return found != text.end();
}

// Results are filled in stages: a line with nothing usable after its number keeps the id and
// leaves account and address empty. "(000008) DATE TIME - anna (ADDRESS)> " gives id 8, account
// "anna" and the text inside the last brackets as address.
t_logsession ParseLogSession(std::string_view text)
{
    t_logsession session;
    if (text.size() < 3 || text[0] != '(') {
        return session;
    }
    const std::size_t close = text.find(')');
    std::int32_t id = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + 1, text.data() + close, id);
    if (close == std::string_view::npos || ec != std::errc() || ptr != text.data() + close) {
        return session;
    }
    session.id = id;
    // After the date and time: " - ACCOUNT (ADDRESS)> ".
    const std::size_t dash = text.find(" - ", close);
    const std::size_t arrow = text.find(")> ", close);
    if (dash == std::string_view::npos || arrow == std::string_view::npos || arrow < dash) {
        return session;
    }
    // Searching backwards from the arrow finds the address's bracket, so an account of "(not
    // logged in)" stays whole. If that is the only bracket, open is dash + 2 and the test below
    // rejects it, which also keeps the length open - dash - 3 from wrapping.
    const std::size_t open = text.rfind(" (", arrow);
    if (open == std::string_view::npos || open < dash + 3) {
        return session;
    }
    session.account.assign(text.substr(dash + 3, open - dash - 3));
    session.address.assign(text.substr(open + 2, arrow - open - 2));
    return session;
}

LogKind KindOfType(int type)
{
    switch (type) {
    case LogLineType::Information:
        return LogKind::Information;
    case LogLineType::Error:
        return LogKind::Error;
    case LogLineType::Command:
        return LogKind::Navy;
    case LogLineType::Reply:
        return LogKind::Green;
    default:
        return LogKind::Other;
    }
}

bool t_logfilter::IsEmpty() const
{
    return std::all_of(std::begin(kinds), std::end(kinds), [](bool on) { return on; }) && !sessionId &&
           account.empty() && address.empty() && text.empty();
}

bool t_logfilter::Matches(const t_logentry& entry) const
{
    if (!kinds[static_cast<int>(KindOfType(entry.type))]) {
        return false;
    }
    if (!text.empty() && !ContainsNoCase(entry.text, text)) {
        return false;
    }
    if (!sessionId && account.empty() && address.empty()) {
        return true;
    }
    // A line without a session header yields no id and empty names, so it fails whichever of these
    // conditions is set.
    const t_logsession session = ParseLogSession(entry.text);
    return (!sessionId || session.id == sessionId) &&
           (account.empty() || EqualsNoCase(session.account, account)) &&
           (address.empty() || session.address == address);
}

CLogHistory::CLogHistory(std::size_t maxLines, std::size_t maxBytes)
    : m_maxLines(maxLines), m_maxBytes(maxBytes)
{}

std::uint64_t CLogHistory::Add(std::string text, int type)
{
    t_logentry entry;
    entry.sequence = m_next++;
    entry.type = type;
    entry.text = std::move(text);
    m_bytes += CostOf(entry);
    m_entries.push_back(std::move(entry));
    // An entry that alone costs more than m_maxBytes empties the deque, itself included, so a
    // lookup of the number just returned can give null.
    while (!m_entries.empty() && (m_entries.size() > m_maxLines || m_bytes > m_maxBytes)) {
        m_bytes -= CostOf(m_entries.front());
        m_entries.pop_front();
    }
    return m_next - 1;
}

void CLogHistory::Clear()
{
    m_entries.clear();
    m_bytes = 0;
}

void CLogHistory::DropBefore(std::uint64_t sequence)
{
    while (!m_entries.empty() && m_entries.front().sequence < sequence) {
        m_bytes -= CostOf(m_entries.front());
        m_entries.pop_front();
    }
}

void CLogHistory::DropNewest()
{
    if (!m_entries.empty()) {
        m_bytes -= CostOf(m_entries.back());
        m_entries.pop_back();
    }
}

const t_logentry* CLogHistory::Find(std::uint64_t sequence) const
{
    if (m_entries.empty() || sequence < m_entries.front().sequence || sequence > m_entries.back().sequence) {
        return nullptr;
    }
    // Sequence numbers are consecutive within the deque.
    return &m_entries[static_cast<std::size_t>(sequence - m_entries.front().sequence)];
}

std::optional<std::uint64_t> CLogHistory::Search(std::string_view piece, std::uint64_t from, bool forward,
                                                 const t_logfilter& filter) const
{
    const std::size_t count = m_entries.size();
    if (count == 0 || piece.empty()) {
        return std::nullopt;
    }
    std::size_t start;
    if (const t_logentry* at = Find(from)) {
        const std::size_t index = static_cast<std::size_t>(at->sequence - m_entries.front().sequence);
        // Starting one step past `from` means that line itself is tested last, so a sole match is
        // found again. With five entries, forward from index 4 starts at 0 and backward from index
        // 0 starts at 4.
        start = forward ? (index + 1) % count : (index + count - 1) % count;
    } else {
        start = forward ? 0 : count - 1;
    }
    for (std::size_t step = 0; step < count; ++step) {
        // Adding count first keeps the unsigned difference from going below zero: start 1, step 3
        // of 5 entries gives (1 + 5 - 3) % 5 = 3.
        const std::size_t index = forward ? (start + step) % count : (start + count - step) % count;
        const t_logentry& entry = m_entries[index];
        if (ContainsNoCase(entry.text, piece) && filter.Matches(entry)) {
            return entry.sequence;
        }
    }
    return std::nullopt;
}

// The pointers lead into the deque, oldest line first, and hold until their own entry is removed;
// adding or removing others at the ends leaves them valid.
std::vector<const t_logentry*> CLogHistory::Filtered(const t_logfilter& filter) const
{
    std::vector<const t_logentry*> out;
    for (const t_logentry& entry : m_entries) {
        if (filter.Matches(entry)) {
            out.push_back(&entry);
        }
    }
    return out;
}
