#pragma once
// Byte order helpers for the accounts block: counts and 16-bit values are big-endian, the two
// connection limits little-endian.

#include <cstddef>
#include <cstdint>

namespace wire {

inline std::uint16_t ReadBE16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

inline std::uint8_t* WriteBE16(std::uint8_t* out, std::uint16_t value)
{
    out[0] = static_cast<std::uint8_t>(value >> 8);
    out[1] = static_cast<std::uint8_t>(value);
    return out + 2;
}

inline std::int32_t ReadLE32(const std::uint8_t* p)
{
    std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                      (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(v);
}

inline std::uint8_t* WriteLE32(std::uint8_t* out, std::int32_t value)
{
    auto v = static_cast<std::uint32_t>(value);
    out[0] = static_cast<std::uint8_t>(v);
    out[1] = static_cast<std::uint8_t>(v >> 8);
    out[2] = static_cast<std::uint8_t>(v >> 16);
    out[3] = static_cast<std::uint8_t>(v >> 24);
    return out + 4;
}

// A 16-bit field that holds a value the program keeps as a 32-bit int: out-of-range values are
// pinned to the nearest end instead of wrapping into an unrelated number.
inline std::uint16_t Clamp16(std::int32_t value)
{
    if (value < 0) {
        return 0;
    }
    if (value > 0xFFFF) {
        return 0xFFFF;
    }
    return static_cast<std::uint16_t>(value);
}

} // namespace wire
