#pragma once
// Whether the status log follows its end: it does while the user looks at the end, and the
// scroll to the very bottom is deferred so any number of appends cost one scroll.

#include "views/StatusLogText.h"

struct t_logselection
{
    int start = 0;
    int end = 0;
};

// After deleting the characters before `removed`, the same characters stay selected; a
// selection that began in the removed part begins at the first character.
t_logselection ShiftSelectionForTrim(t_logselection selection, int removed);

class CStatusLogFollow
{
public:
    static constexpr int kScrollIntervalMs = 25;

    enum class Action {
        Stay,             // the user scrolled away: leave the view where it is
        ScrollOneLine,    // a visible selection: move by one line only
        ScrollToEndLater, // start the scroll timer unless it runs
    };

    // Taken before the append: the view is at the end when the visible lines, plus the appends
    // that still owe their scroll, reach the last line.
    bool IsAtEnd(int firstVisibleLine, int visibleLines, int lineCount) const
    {
        return firstVisibleLine + visibleLines + m_pendingScrolls >= lineCount;
    }

    // After the append. The selection lines and the first visible line are taken after it.
    Action AfterAppend(bool wasAtEnd, t_logselection selection, int selectionStartLine, int selectionEndLine,
                       int firstVisibleLine, int visibleLines);

    // The scroll timer fired (it stops): true when the log must scroll to its very bottom.
    bool OnScrollTimer();

    // "Clear all": no append owes a scroll any more.
    void Clear() { m_pendingScrolls = 0; }

    int PendingScrolls() const { return m_pendingScrolls; }

private:
    int m_pendingScrolls = 0;
};
