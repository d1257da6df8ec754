#include "views/StatusLogWriter.h"

#include <chrono>
#include <cstdio>

int StatusColourIndex(int type)
{
    switch (type) {
    case 1:
        return 5;
    case 2:
        return 3;
    case 3:
        return 4;
    default:
        return 2;
    }
}

std::string BuildStatusHeader(std::string_view faceName, int fontHeight, int pixelsPerInchY)
{
    if (pixelsPerInchY <= 0) {
        pixelsPerInchY = 96; // a display that reports no resolution
    }
    std::string header = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil ";
    header += faceName;
    header += ";}}{\\colortbl ;";
    char buffer[64];
    for (const t_rgb& colour : kStatusColours) {
        std::snprintf(buffer, sizeof buffer, "\\red%d\\green%d\\blue%d;", colour.red, colour.green,
                      colour.blue);
        header += buffer;
    }
    header += "}\\uc1\\pard\\fi-200\\li200\\tx200\\f0\\fs";
    const long points = -static_cast<long>(fontHeight) * 72 / pixelsPerInchY;
    header += std::to_string(2 * points);
    return header;
}

CStatusLogWriter::CStatusLogWriter(std::string header, Clock clock)
    : m_header(std::move(header)), m_clock(std::move(clock))
{}

std::string CStatusLogWriter::AddLine(std::string text, int type)
{
    m_pending.push_back(t_statusline{std::move(text), type});
    // A timer that is overdue (the loop was busy) counts as fired: a burst still goes out
    // once per interval.
    if (m_flushTimerRunning && Now() < m_flushDue) {
        return std::string();
    }
    m_flushTimerRunning = true;
    m_flushDue = Now() + kFlushIntervalMs;
    return Output();
}

std::string CStatusLogWriter::OnFlushTimer()
{
    m_flushTimerRunning = false;
    if (m_pending.empty()) {
        return std::string();
    }
    return Output();
}

int CStatusLogWriter::MillisecondsUntilFlush() const
{
    if (!m_flushTimerRunning) {
        return 0;
    }
    const std::int64_t left = m_flushDue - Now();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::string CStatusLogWriter::Clear()
{
    m_pending.push_back(t_statusline{});
    std::string content = Output();
    m_firstLine = true;
    return content;
}

std::string CStatusLogWriter::Output()
{
    std::size_t size = m_header.size() + 2;
    for (const t_statusline& line : m_pending) {
        size += line.text.size() + 12;
    }
    std::string out;
    out.reserve(size);
    out += m_header;
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        const t_statusline& line = m_pending[i];
        if (line.text.empty()) {
            continue;
        }
        out += m_firstLine ? "\\cf" : "\\par \\cf";
        m_firstLine = false;
        out += static_cast<char>('0' + StatusColourIndex(line.type));
        out += ' ';
        for (char c : line.text) {
            if (c == '\\' || c == '{' || c == '}') {
                out += '\\';
            } else if (c == '\r') {
                continue;
            }
            out += c;
        }
        if (i + 1 < m_pending.size()) {
            out += ' ';
        }
    }
    out += "} ";
    m_pending.clear();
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
