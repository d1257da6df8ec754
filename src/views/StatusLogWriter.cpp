/*
 * Collects log lines and releases them in batches, at most one per flush interval while lines keep
 * coming. AddLine and AddShownLine both end in Queue, which either leaves the line waiting or
 * hands everything over through Take. OnFlushTimer and Clear also empty the queue through Take,
 * and Rtf renders a batch without changing any state. The class only records when a flush is due;
 * its owner has to run the real timer and call OnFlushTimer.
 */
#include "views/StatusLogWriter.h"

#include <chrono>
#include <cstdio>

int StatusFontHalfPoints(int fontHeight, int pixelsPerInchY)
{
    if (pixelsPerInchY <= 0) {
        pixelsPerInchY = 96; // a display that reports no resolution
    }
    // Whole points first, so the result is even: -13 pixels at 96 per inch is 9.75 points, cut to
    // 9, and gives 18.
    const long points = -static_cast<long>(fontHeight) * 72 / pixelsPerInchY;
    return static_cast<int>(2 * points);
}

std::string BuildStatusHeader(std::string_view faceName, int fontHeight, int pixelsPerInchY)
{
    std::string header = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil ";
    header += faceName;
    // The empty first entry is colour 0, the default, so kStatusColours starts at number 1.
    header += ";}}{\\colortbl ;";
    char buffer[64];
    for (const t_rgb& colour : kStatusColours) {
        std::snprintf(buffer, sizeof buffer, "\\red%d\\green%d\\blue%d;", colour.red, colour.green,
                      colour.blue);
        header += buffer;
    }
    std::snprintf(buffer, sizeof buffer, "}\\uc1\\pard\\fi-%d\\li%d\\tx%d\\f0\\fs", kStatusIndentTwips,
                  kStatusIndentTwips, kStatusIndentTwips);
    header += buffer;
    header += std::to_string(StatusFontHalfPoints(fontHeight, pixelsPerInchY));
    // The outer group is still open here; Rtf closes it.
    return header;
}

CStatusLogWriter::CStatusLogWriter(std::string header, Clock clock)
    : m_header(std::move(header)), m_clock(std::move(clock))
{}

t_statusbatch CStatusLogWriter::AddLine(std::string_view text, int type)
{
    return Queue(ShownLogText(text), type);
}

t_statusbatch CStatusLogWriter::AddShownLine(std::string_view shown, int type)
{
    return Queue(std::string(shown), type);
}

t_statusbatch CStatusLogWriter::Queue(std::string shown, int type)
{
    t_statusline line{std::move(shown), type, 0};
    line.units = Utf16Length(line.text);
    m_pendingUnits += line.units;
    m_pending.push_back(std::move(line));
    // Drops the oldest lines first. m_pendingUnits must stay the sum of the queued units, or this
    // limit drifts.
    while (m_pending.size() > static_cast<std::size_t>(kStatusLogMaxLines) ||
           m_pendingUnits > static_cast<std::size_t>(kStatusLogTextLimit)) {
        m_pendingUnits -= m_pending.front().units;
        m_pending.pop_front();
    }
    // A timer that is overdue (the loop was busy) counts as fired: a burst still goes out
    // once per interval.
    if (m_flushTimerRunning && Now() < m_flushDue) {
        return {};
    }
    m_flushTimerRunning = true;
    // A line at 0 ms goes out and sets the due time to 250. One at 100 waits, and one at 260 takes
    // both along if the timer has not fired yet.
    m_flushDue = Now() + kFlushIntervalMs;
    return Take();
}

t_statusbatch CStatusLogWriter::OnFlushTimer()
{
    m_flushTimerRunning = false;
    return Take();
}

int CStatusLogWriter::MillisecondsUntilFlush() const
{
    if (!m_flushTimerRunning) {
        // 0 means stopped as well as overdue; FlushTimerRunning tells them apart.
        return 0;
    }
    const std::int64_t left = m_flushDue - Now();
    return left > 0 ? static_cast<int>(left) : 0;
}

t_statusbatch CStatusLogWriter::Clear()
{
    // The empty line keeps the batch from being empty() when nothing waits, so there is still
    // content to replace the document with.
    m_pending.push_back(t_statusline{});
    t_statusbatch content = Take();
    // Must follow Take, which clears the flag when a waiting line has text.
    m_firstLine = true;
    return content;
}

t_statusbatch CStatusLogWriter::Take()
{
    t_statusbatch batch;
    batch.startsLog = m_firstLine;
    batch.lines.assign(std::make_move_iterator(m_pending.begin()), std::make_move_iterator(m_pending.end()));
    m_pending.clear();
    m_pendingUnits = 0;
    // Only a line with text ends the log's first-line state, since Rtf writes no paragraph for an
    // empty one.
    for (const t_statusline& line : batch.lines) {
        if (!line.text.empty()) {
            m_firstLine = false;
            break;
        }
    }
    return batch;
}

std::string CStatusLogWriter::Rtf(const t_statusbatch& batch) const
{
    std::size_t size = m_header.size() + 2;
    for (const t_statusline& line : batch.lines) {
        size += line.text.size() + 12;
    }
    std::string out;
    out.reserve(size);
    out += m_header;
    bool first = batch.startsLog;
    for (std::size_t i = 0; i < batch.lines.size(); ++i) {
        const t_statusline& line = batch.lines[i];
        if (line.text.empty()) {
            continue;
        }
        out += first ? "\\cf" : "\\par \\cf";
        first = false;
        // One digit is enough, as StatusColourIndex returns 2 to 5.
        out += static_cast<char>('0' + StatusColourIndex(line.type));
        out += ' ';
        for (char c : line.text) {
            // These three are RTF syntax, so a{b is written as a\{b.
            if (c == '\\' || c == '{' || c == '}') {
                out += '\\';
            }
            out += c;
        }
        // Empty lines count here: a line followed only by an empty one still gets its space.
        if (i + 1 < batch.lines.size()) {
            out += ' ';
        }
    }
    out += "} ";
    return out;
}

std::int64_t CStatusLogWriter::Now() const
{
    if (m_clock) {
        return m_clock();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
