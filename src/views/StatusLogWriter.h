#pragma once
// The status log's rich text: the header, one coloured paragraph per line, and the batching of
// lines that arrive close together. The log widget owns the timer and inserts what this returns.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

struct t_statusline
{
    std::string text; // the program's text; server lines already converted
    int type = 0;
};

struct t_rgb
{
    int red;
    int green;
    int blue;
};

// Colour table of the header, RTF colour numbers 1..16.
inline constexpr t_rgb kStatusColours[16] = {
    {255, 255, 255}, {0, 0, 0},     {0, 0, 128},     {0, 128, 0},     {255, 0, 0},   {128, 0, 0},
    {128, 0, 128},   {128, 128, 0}, {255, 255, 0},   {0, 255, 0},     {0, 128, 128}, {0, 255, 255},
    {0, 0, 255},     {255, 0, 255}, {128, 128, 128}, {192, 192, 192},
};

// The colour number of a line type: 1 red, 2 navy, 3 green, anything else black.
int StatusColourIndex(int type);

// fontHeight is the font's height in pixels, negative for a character height (as the
// platform's default GUI font reports it).
std::string BuildStatusHeader(std::string_view faceName, int fontHeight, int pixelsPerInchY);

class CStatusLogWriter
{
public:
    static constexpr int kFlushIntervalMs = 250;
    // Monotonic milliseconds.
    using Clock = std::function<std::int64_t()>;

    explicit CStatusLogWriter(std::string header, Clock clock = {});

    // Queues a line. Returns the rich text to append now: the first line after a quiet spell
    // goes out at once and starts the flush timer; later ones wait for it (empty result).
    std::string AddLine(std::string text, int type);

    // The flush timer fired: it stops, and whatever waits goes out (empty when nothing does).
    std::string OnFlushTimer();

    bool FlushTimerRunning() const { return m_flushTimerRunning; }
    // Time left until the flush timer is due, for the widget's single-shot timer.
    int MillisecondsUntilFlush() const;

    // The content that replaces the whole document, at creation and on "clear all": the header,
    // any lines still waiting, and no line of its own. The next line starts without a break.
    std::string Clear();

    const std::string& Header() const { return m_header; }
    std::size_t PendingCount() const { return m_pending.size(); }

private:
    std::string Output();
    std::int64_t Now() const;

    std::string m_header;
    Clock m_clock;
    std::deque<t_statusline> m_pending;
    bool m_firstLine = true;
    bool m_flushTimerRunning = false;
    std::int64_t m_flushDue = 0;
};
