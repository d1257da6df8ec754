/*
 * Folds the needle once when the text is set, then folds each session's texts byte by byte while
 * searching, so no lowered copy of them is made.
 */
#include "views/ConnectionFilter.h"

#include <algorithm>

namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

void CConnectionFilter::SetText(std::string_view text)
{
    m_text.assign(text);
    // Sized first, because transform writes into existing characters.
    m_needle.resize(m_text.size());
    std::transform(m_text.begin(), m_text.end(), m_needle.begin(), lowerAscii);
}

bool CConnectionFilter::Contains(std::string_view haystack) const
{
    // Folding only ASCII keeps UTF-8 sequences intact, so a match never starts inside one.
    const auto found = std::search(haystack.begin(), haystack.end(), m_needle.begin(), m_needle.end(),
                                   [](char a, char b) { return lowerAscii(a) == b; });
    return found != haystack.end();
}

bool CConnectionFilter::Matches(const t_connection& connection, bool physicalNames) const
{
    if (m_needle.empty()) {
        return true;
    }
    // Each text is searched on its own, so a match cannot span two of them.
    return Contains(connection.accountText) || Contains(connection.address) ||
           Contains(physicalNames ? connection.physicalFile : connection.logicalFile);
}
