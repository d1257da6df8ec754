#pragma once
// The transfer speeds of the status bar: a short text per speed and the one-second averaging.

#include <cstdint>
#include <string>

// Four significant digits at most, with "," standing for the decimal point, and a unit from
// bytes to TB per second; "无" past that range.
std::string FormatSpeedText(std::int64_t bytesPerSecond);

// One direction (sent or received) of the transfer counters.
class CTransferMeter
{
public:
    // Adds a transfer report to the total.
    void Add(std::int64_t bytes) { m_total += bytes; }
    std::int64_t Total() const { return m_total; }

    // The speed over the last tick: the delta since the previous tick, averaged with the
    // previous delta when both are non-zero, scaled to one second. Starts the next tick.
    std::int64_t Tick(std::uint32_t elapsedMs);

private:
    std::int64_t m_total = 0;
    std::int64_t m_lastTotal = 0;
    std::int64_t m_previousDelta = 0;
};
