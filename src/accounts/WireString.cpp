#include "accounts/WireString.h"

#include "accounts/WireBytes.h"
#include "platform/TextConv.h"

#include <cstring>

namespace wire {

namespace {

// Most account text is ASCII, which is UTF-8 as it stands; checking eight bytes at a time
// skips the full validation for it.
bool IsAscii(const std::uint8_t* p, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull) {
            return false;
        }
    }
    for (; i < n; ++i) {
        if (p[i] & 0x80) {
            return false;
        }
    }
    return true;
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
        text.assign(bytes, n);
    } else {
        text = ConvFromNetwork(std::string_view(bytes, n));
    }
    return p + n;
}

} // namespace wire
