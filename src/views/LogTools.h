#pragma once
// What the log tools do to the lines on their way to the view: every line goes into the history;
// a paused log holds the new ones back (and counts them) until it is resumed; a filter lets only
// matching lines through, and changing it refills the view from the history. The pane that owns
// them gives each line here once and shows what comes back; the history keeps the line in its
// shown form, so the view takes that text as it is.

#include "views/LogHistory.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Lines for the view, oldest first: added after what it shows, or in place of all of it.
struct t_logshow
{
    bool replace = false;
    std::vector<const t_logentry*> lines;
};

class CLogTools
{
public:
    // The view keeps this many lines; a refill gives it no more.
    static constexpr std::size_t kViewLines = 1000;

    // The line to show now (in the history, in its shown form), or null while it is held back
    // by a pause or kept out by the filter.
    const t_logentry* Add(std::string_view text, int type);
    // "Clear all": the history forgets every line but the newest `stillOnTheirWay` the view was
    // given and has not drawn yet (it shows those after clearing), so no later filter, find or
    // save brings a cleared line back. Lines held back by a pause go too.
    void ClearAll(std::size_t stillOnTheirWay);

    // Resuming gives the lines that waited (those the filter lets through).
    t_logshow SetPaused(bool paused);
    bool Paused() const { return m_paused; }
    // Lines that arrived while paused and will show on resume (those the filter lets through).
    std::size_t Waiting() const { return m_waiting; }

    // Returns what the view shows from now on, in place of what it showed.
    t_logshow SetFilter(t_logfilter filter);
    const t_logfilter& Filter() const { return m_filter; }

    // The lines as the view shows them (the filter applied), over the whole history.
    std::vector<const t_logentry*> Shown() const { return m_history.Filtered(m_filter); }
    const CLogHistory& History() const { return m_history; }

private:
    t_logshow Refill();

    CLogHistory m_history;
    t_logfilter m_filter;
    bool m_paused = false;
    std::size_t m_waiting = 0;
    std::uint64_t m_lastShown = 0; // the newest line the view has been given
};
