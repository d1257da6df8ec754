#include "accounts/WireString.h"

#include "accounts/WireBytes.h"
#include "platform/TextConv.h"

#include <cstring>

namespace wire {

namespace {

// Most account text is ASCII, which is UTF-8 as it stands; checking eight bytes at a time
// skips the full validation for it. The last word overlaps the one before it rather than
// finishing byte by byte; short strings fold their bytes into one test.
bool IsAscii(const std::uint8_t* p, std::size_t n)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    auto word = [p](std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, p + at, 8);
        return w;
    };
    if (n >= 8) {
        std::uint64_t bits = word(n - 8);
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            bits |= word(i);
        }
        return (bits & kHighBits) == 0;
    }
    if (n >= 4) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, p + n - 4, 4);
        return ((head | tail) & 0x80808080u) == 0;
    }
    return n == 0 || ((p[0] | p[n / 2] | p[n - 1]) & 0x80) == 0;
}

} // namespace

std::size_t StringSize(std::string_view text)
{
    return IsValidUtf8(text) ? 2 + text.size() : 2;
}

std::uint8_t* WriteString(std::uint8_t* out, std::string_view text)
{
    // In-memory text is UTF-8 already, so the wire bytes are the text itself.
    if (!IsValidUtf8(text)) {
        return WriteBE16(out, 0);
    }
    if (text.size() > kMaxCount) {
        return nullptr;
    }
    out = WriteBE16(out, static_cast<std::uint16_t>(text.size()));
    if (!text.empty()) {
        std::memcpy(out, text.data(), text.size());
    }
    return out + text.size();
}

const std::uint8_t* ReadString(const std::uint8_t* p, const std::uint8_t* end, std::string& text)
{
    if (Remaining(p, end) < 2) {
        return nullptr;
    }
    std::size_t n = ReadBE16(p);
    p += 2;
    if (n > Remaining(p, end)) {
        return nullptr;
    }
    const char* bytes = reinterpret_cast<const char*>(p);
    if (IsAscii(p, n)) {
        if (n <= text.capacity()) {
            text.assign(bytes, n);
        } else {
            // Built at its exact size: growing an existing string would round its capacity up.
            text = std::string(bytes, n);
        }
    } else {
        text = ConvFromNetwork(std::string_view(bytes, n));
    }
    return p + n;
}

} // namespace wire
