#pragma once
// Bytes transferred per second over the last ten seconds of one session.

#include <array>
#include <cstdint>

class CSpeedRing
{
public:
    static constexpr int kSlots = 10;

    // Adds bytes to the current second and returns the new average.
    std::uint32_t Add(std::uint32_t bytes);

    // One second passed: fixes the average when nothing arrived this second, then opens the
    // next slot. Returns the average to keep.
    std::uint32_t Tick(std::uint32_t speed);

    void Reset();

    // Average over the filled slots; unsigned 32-bit arithmetic, as the server's counters wrap.
    std::uint32_t Average() const;

    int Cursor() const { return m_cursor; }
    bool Wrapped() const { return m_wrapped; }

private:
    std::array<std::uint32_t, kSlots> m_slots{};
    int m_cursor = 0;
    bool m_wrapped = false;
};
