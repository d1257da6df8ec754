#pragma once
// The status log's batching of lines that arrive close together, and the rich text that
// describes a batch: the header, one coloured paragraph per line. The log widget owns the timer
// and inserts each batch with the formats of the same definitions (StatusLogColours.h, the
// header's font and indent below).

#include "views/StatusLogColours.h"
#include "views/StatusLogText.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct t_statusline
{
    std::string text; // what the log shows of it (ShownLogText), UTF-8
    int type = 0;
    std::size_t units = 0; // Utf16Length(text)
};

// Lines that go out together. Empty texts stay in it (they shape the rich text) but add no line.
struct t_statusbatch
{
    bool startsLog = false; // its first line is written without a paragraph break
    std::vector<t_statusline> lines;

    bool empty() const { return lines.empty(); }
};

// Every paragraph's hanging indent: wrapped lines are indented, a tab stop sits there too.
inline constexpr int kStatusIndentTwips = 200;

// The font size in half-points of a font whose height in pixels is fontHeight (negative for a
// character height, as the platform's default GUI font reports it).
int StatusFontHalfPoints(int fontHeight, int pixelsPerInchY);
std::string BuildStatusHeader(std::string_view faceName, int fontHeight, int pixelsPerInchY);

class CStatusLogWriter
{
public:
    static constexpr int kFlushIntervalMs = 250;
    // Monotonic milliseconds.
    using Clock = std::function<std::int64_t()>;

    explicit CStatusLogWriter(std::string header, Clock clock = {});

    // Queues a line. Returns the batch to append now: the first line after a quiet spell goes
    // out at once and starts the flush timer; later ones wait for it (empty result). Lines the
    // log could not keep anyway (beyond its line and character limits) are dropped while they
    // wait, so a flood costs bounded memory.
    t_statusbatch AddLine(std::string_view text, int type);
    // The same for a line already in its shown form (ShownLogText): it is taken as it is.
    t_statusbatch AddShownLine(std::string_view shown, int type);

    // The flush timer fired: it stops, and whatever waits goes out (empty when nothing does).
    t_statusbatch OnFlushTimer();

    bool FlushTimerRunning() const { return m_flushTimerRunning; }
    // Time left until the flush timer is due, for the widget's single-shot timer.
    int MillisecondsUntilFlush() const;

    // What replaces the whole document, at creation and on "clear all": any lines still
    // waiting, and no line of its own. The next line starts without a break.
    t_statusbatch Clear();

    // The rich text of a batch: the header, its paragraphs, and the closing "} ".
    std::string Rtf(const t_statusbatch& batch) const;

    const std::string& Header() const { return m_header; }
    std::size_t PendingCount() const { return m_pending.size(); }
    std::size_t PendingUnits() const { return m_pendingUnits; }

private:
    t_statusbatch Queue(std::string shown, int type);
    t_statusbatch Take();
    std::int64_t Now() const;

    std::string m_header;
    Clock m_clock;
    std::deque<t_statusline> m_pending;
    std::size_t m_pendingUnits = 0;
    bool m_firstLine = true;
    bool m_flushTimerRunning = false;
    std::int64_t m_flushDue = 0;
};
