#pragma once
// Strings in the accounts block: a 16-bit big-endian byte count, then that many UTF-8 bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wire {

// The largest count a 16-bit field carries, for strings and for list lengths alike.
constexpr std::size_t kMaxCount = 0xFFFF;

// Bytes the string takes on the wire. Text that is not valid UTF-8 travels as an empty string.
std::size_t StringSize(std::string_view text);

// Writes the string and returns the position after it; null when it is longer than a 16-bit
// count can state, so a block is never sent with a count that disagrees with its bytes.
std::uint8_t* WriteString(std::uint8_t* out, std::string_view text);

// Reads one string from [p, end): strict UTF-8, else the local code page, else empty. Null when
// the count or the bytes it announces run past `end`.
const std::uint8_t* ReadString(const std::uint8_t* p, const std::uint8_t* end, std::string& text);

inline std::size_t Remaining(const std::uint8_t* p, const std::uint8_t* end)
{
    return static_cast<std::size_t>(end - p);
}

} // namespace wire
