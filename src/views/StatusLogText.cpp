#include "views/StatusLogText.h"

#include "platform/NumberFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Units of the character starting with this byte: two for a four-byte sequence, none for a
// continuation byte (its lead byte counted it), one otherwise.
std::size_t unitsOfLead(unsigned char byte)
{
    if (isContinuation(byte)) {
        return 0;
    }
    return byte >= 0xF0 ? 2 : 1;
}

// U+2028, U+2029 (E2 80 A8/A9) and U+FDD0, U+FDD1 (EF B7 90/91): the document splits paragraphs
// or frames on them.
std::size_t breakSequenceAt(std::string_view text, std::size_t i)
{
    if (i + 2 >= text.size()) {
        return 0;
    }
    const auto b0 = static_cast<unsigned char>(text[i]);
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    if (b0 == 0xE2 && b1 == 0x80 && (b2 == 0xA8 || b2 == 0xA9)) {
        return 3;
    }
    if (b0 == 0xEF && b1 == 0xB7 && (b2 == 0x90 || b2 == 0x91)) {
        return 3;
    }
    return 0;
}

// How many bytes of a word have their high bit set, where nothing but high bits are: a sum of
// bytes by multiplication (no population count instruction is assumed).
std::size_t highBits(std::uint64_t marks)
{
    return static_cast<std::size_t>(((marks >> 7) * 0x0101010101010101ULL) >> 56);
}

// UTF-16 units of UTF-8 text, optionally without its carriage returns: eight bytes at a time,
// since it runs over up to 16 MiB of text that is not shown.
std::size_t countUnits(std::string_view text, bool withoutCarriageReturns)
{
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kReturns = 0x0D0D0D0D0D0D0D0DULL;
    std::size_t units = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t x = 0;
        std::memcpy(&x, text.data() + i, 8);
        // Bit 7 of each byte marks what it is: 10xxxxxx a continuation, 1111xxxx a four-byte lead.
        const std::uint64_t continuations = x & ~(x << 1) & kHigh;
        const std::uint64_t fourByteLeads = x & (x << 1) & (x << 2) & (x << 3) & kHigh;
        units += 8 - highBits(continuations) + highBits(fourByteLeads);
        if (withoutCarriageReturns) {
            const std::uint64_t t = x ^ kReturns;
            const std::uint64_t zeroBytes = ~(((t & kLow7) + kLow7) | t | kLow7);
            units -= highBits(zeroBytes);
        }
    }
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!(withoutCarriageReturns && byte == '\r')) {
            units += unitsOfLead(byte);
        }
    }
    return units;
}

} // namespace

std::size_t Utf16Length(std::string_view utf8)
{
    return countUnits(utf8, false);
}

bool IsCutMarker(std::string_view text)
{
    constexpr std::string_view kStart = " …[省略了 ";
    constexpr std::string_view kEnd = " 个字符]";
    if (text.size() <= kStart.size() + kEnd.size() || text.substr(0, kStart.size()) != kStart ||
        text.substr(text.size() - kEnd.size()) != kEnd) {
        return false;
    }
    const std::string_view count = text.substr(kStart.size(), text.size() - kStart.size() - kEnd.size());
    // Digits with the user's thousands separator between them, whatever that is.
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    return isDigit(count.front()) && isDigit(count.back()) &&
           count.find_first_of("[]") == std::string_view::npos;
}

std::string ShownLogText(std::string_view text)
{
    // A line shown before (the log tools show lines again from their history) stays as it is.
    const std::size_t marker = text.rfind(" …[省略了 ");
    if (marker != std::string_view::npos && text.size() - marker < 64 && IsCutMarker(text.substr(marker)) &&
        text.find_first_of("\r\n") == std::string_view::npos &&
        Utf16Length(text.substr(0, marker)) <= kStatusLogLineLimit) {
        return std::string(text);
    }
    std::string shown;
    shown.reserve(std::min(text.size(), kStatusLogLineLimit * 3 + 64));
    std::size_t units = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\r') {
            continue;
        }
        const std::size_t charUnits = unitsOfLead(byte);
        if (charUnits > 0 && units + charUnits > kStatusLogLineLimit) {
            break; // cut before a character that does not fit, never inside one
        }
        units += charUnits;
        if (byte == '\n') {
            shown += ' ';
        } else if (const std::size_t length = breakSequenceAt(text, i)) {
            shown += ' ';
            i += length - 1;
        } else {
            shown += static_cast<char>(byte);
        }
    }
    if (i < text.size()) {
        const std::size_t left = countUnits(text.substr(i), true);
        shown += " …[省略了 ";
        shown += FormatNumberGrouped(static_cast<std::int64_t>(left));
        shown += " 个字符]";
    }
    return shown;
}
