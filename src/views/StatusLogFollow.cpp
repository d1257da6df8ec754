/*
 * Decides after an append whether the view stays, moves one line or owes a deferred scroll; the
 * owed scrolls also count in the next IsAtEnd.
 */
#include "views/StatusLogFollow.h"

#include <algorithm>

t_logselection ShiftSelectionForTrim(t_logselection selection, int removed)
{
    // With 8 removed, a selection of 5 to 12 becomes 0 to 4, and one of 2 to 6 collapses to 0, 0.
    selection.start = std::max(0, selection.start - removed);
    selection.end = std::max(0, selection.end - removed);
    return selection;
}

CStatusLogFollow::Action CStatusLogFollow::AfterAppend(bool wasAtEnd, t_logselection selection,
                                                       int selectionStartLine, int selectionEndLine,
                                                       int firstVisibleLine, int visibleLines)
{
    if (!wasAtEnd) {
        return Action::Stay;
    }
    auto onScreen = [&](int line) {
        return line >= firstVisibleLine && line <= firstVisibleLine + visibleLines;
    };
    if (selection.start != selection.end && (onScreen(selectionStartLine) || onScreen(selectionEndLine))) {
        return Action::ScrollOneLine;
    }
    ++m_pendingScrolls;
    return Action::ScrollToEndLater;
}

bool CStatusLogFollow::OnScrollTimer()
{
    if (m_pendingScrolls <= 0) {
        return false;
    }
    // One scroll settles all owed appends.
    m_pendingScrolls = 0;
    return true;
}
