/*
 * Converts between values and their quoted, hexadecimal and JSON text, and reads the line-based
 * form back. ForEachFormLine cuts a document into lines and lets ReadValues and ReadQuoted take
 * each one apart; ReadTextForm merely collects what it delivers. On the writing side, AppendQuoted
 * and AppendJsonString copy runs of plain bytes whole and stop at bytes that need an escape. Both
 * rely on Utf8SequenceAt to tell valid multi-byte text from stray bytes. What AppendQuoted
 * escapes, ReadQuoted must be able to undo, so the two have to change together.
 */
#include "TextForm.h"

#include "CliText.h"
#include "platform/TextConv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendHexByte(std::string& out, unsigned char byte)
{
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
}

// Gives -1 for anything but a digit, which callers detect as a negative value. Both letter cases
// are accepted, although the writers here produce lower case.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads a quoted text starting after its opening quote; pos ends after the closing quote.
bool ReadQuoted(std::string_view line, std::size_t& pos, std::string& out, std::string& error)
{
    while (pos < line.size()) {
        // The position moves past each byte before the byte is judged, which leaves it just after
        // the closing quote on success.
        const char c = line[pos++];
        if (c == '"') {
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last byte of the line has nothing to escape and ends in the
        // missing-quote error below.
        if (pos >= line.size()) {
            break;
        }
        const char e = line[pos++];
        switch (e) {
        case '\\':
        case '"':
            out += e;
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            // Takes exactly two digits, where C would take as many as follow. So \x412 is the byte
            // 0x41 (4 * 16 + 1 = 65, 'A') followed by a plain '2', and the writer need not care
            // what comes after an escape.
            const int high = pos < line.size() ? HexValue(line[pos]) : -1;
            const int low = pos + 1 < line.size() ? HexValue(line[pos + 1]) : -1;
            if (high < 0 || low < 0) {
                error = "\\x needs two hexadecimal digits";
                return false;
            }
            out += static_cast<char>(high * 16 + low);
            pos += 2;
            break;
        }
        default:
            error = CliText("未知的转义 \\%1", {std::string_view(&e, 1)});
            return false;
        }
    }
    error = CliText("文本缺少结尾的引号");
    return false;
}

// Reads the values from pos to the line's end, or, for a section header (closing set), to that
// character. Every pass of the loop takes at least one byte, whatever the bytes are.
bool ReadValues(std::string_view line, std::size_t pos, std::vector<t_formvalue>& values, std::string& error,
                std::optional<char> closing = std::nullopt)
{
    for (;;) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) {
            ++pos;
        }
        // A comment sign counts as the end of the line here, so a section header that has not met
        // its closing character by then is incomplete. A '#' within quotes does not get this far,
        // as ReadQuoted consumes it.
        if (pos >= line.size() || line[pos] == '#') {
            if (closing) {
                error = CliText("缺少 %1", {std::string_view(&*closing, 1)});
                return false;
            }
            return true;
        }
        if (closing && line[pos] == *closing) {
            // After the closing character nothing but blanks or a comment may follow.
            ++pos;
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) {
                ++pos;
            }
            if (pos < line.size() && line[pos] != '#') {
                error = CliText("节标题后面有多余的文本");
                return false;
            }
            return true;
        }
        // Tested before a value is added, so a line with exactly kMaxFormValues values is still
        // accepted.
        if (values.size() >= kMaxFormValues) {
            error = CliText("值多于 %1 个", {std::to_string(kMaxFormValues)});
            return false;
        }
        t_formvalue value;
        if (line[pos] == '"') {
            ++pos;
            value.quoted = true;
            if (!ReadQuoted(line, pos, value.text, error)) {
                return false;
            }
        } else {
            const std::size_t start = pos;
            // The first byte is none of the stop characters, as the tests above have dealt with
            // those, so a bare word has at least one byte and the outer loop advances. A quote
            // also ends the word: a"b" reads as the bare word a and the quoted text b. Without a
            // closing character, ']' is an ordinary part of a word.
            while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '#' &&
                   line[pos] != '"' && (!closing || line[pos] != *closing)) {
                ++pos;
            }
            value.text.assign(line.substr(start, pos - start));
        }
        values.push_back(std::move(value));
    }
}

} // namespace

// The lead byte is read without a bounds check, so pos must be less than the size of the text.
// Later bytes are read only after the remaining length has been compared, which makes a sequence
// cut off at the end count as invalid.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t pos)
{
    // Decoded here rather than through a general check: every exported and printed text passes.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const auto continuation = [&](std::size_t i) { return (at(i) & 0xC0) == 0x80; };
    const unsigned char lead = at(0);
    const std::size_t left = text.size() - pos;
    if (lead < 0x80) {
        return 1;
    }
    // C0 and C1 are left out because they could only encode ASCII in an overlong form. They and
    // stray continuation bytes (80 to BF) fall through to the final 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return left >= 2 && continuation(1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !continuation(1) || !continuation(2)) {
            return 0;
        }
        // After E0, a second byte below A0 encodes something that fits in two bytes. After ED, one
        // from A0 up encodes a surrogate: ED A0 80 would be U+D800.
        const bool overlong = lead == 0xE0 && at(1) < 0xA0;
        const bool surrogate = lead == 0xED && at(1) >= 0xA0;
        return overlong || surrogate ? 0 : 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !continuation(1) || !continuation(2) || !continuation(3)) {
            return 0;
        }
        // The same limits for four bytes: F0 with a second byte below 90 stays under U+10000, and
        // F4 with one from 90 up goes past U+10FFFF.
        const bool overlong = lead == 0xF0 && at(1) < 0x90;
        const bool beyond = lead == 0xF4 && at(1) >= 0x90;
        return overlong || beyond ? 0 : 4;
    }
    return 0;
}

// Does not check that the two later bytes are continuation bytes; callers ask only once
// Utf8SequenceAt has returned 3.
unsigned BidiControlAt(std::string_view text, std::size_t pos)
{
    if (pos + 2 >= text.size() || static_cast<unsigned char>(text[pos]) != 0xE2) {
        return 0;
    }
    // The lead byte E2 stands for 0x2000, and each later byte adds six bits. E2 80 AE gives 0x2000
    // | 0 | 0x2E = U+202E, and E2 81 A6 gives 0x2000 | 0x40 | 0x26 = U+2066.
    const unsigned codePoint = 0x2000 | (static_cast<unsigned char>(text[pos + 1]) & 0x3Fu) << 6 |
                               (static_cast<unsigned char>(text[pos + 2]) & 0x3Fu);
    const bool bidi =
        (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
    return bidi ? codePoint : 0;
}

std::string QuoteText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    AppendQuoted(out, text);
    return out;
}

// Since text is read while out grows, it must not be a view into out: an append may move that
// storage.
void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    // Runs of bytes that stand for themselves go in at once.
    std::size_t plainFrom = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char c = text[pos];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\' && c != '"') {
            ++pos;
            continue;
        }
        std::size_t length = 1;
        if (byte >= 0x80) {
            length = Utf8SequenceAt(text, pos);
            // A valid sequence stays part of the current run and is copied unchanged.
            if (length != 0) {
                pos += length;
                continue;
            }
            // An invalid byte is escaped alone, and the scan goes on with the next one: a stray FF
            // becomes \xff.
            length = 1;
        }
        // The run before this byte has to be written ahead of its escape, or the order of the text
        // would change.
        out.append(text.substr(plainFrom, pos - plainFrom));
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            AppendHexByte(out, byte);
        }
        pos += length;
        plainFrom = pos;
    }
    // Adds the run after the last escape. If the text ended with an escape, plainFrom equals its
    // size and nothing is added.
    out.append(text.substr(plainFrom));
    out += '"';
}

bool ForEachFormLine(std::string_view document, const std::function<bool(t_formline&)>& onLine,
                     std::string& error)
{
    int number = 0;
    std::size_t pos = 0;
    // One object is reused for all lines. The callback may move its contents away, because key and
    // values are cleared and the other fields set before each call.
    t_formline formLine;
    while (pos < document.size()) {
        // Without a further newline the line runs to the end of the document, so the last one
        // needs no terminator. The position then ends up one past the size, which stops the loop.
        const std::size_t end = std::min(document.find('\n', pos), document.size());
        std::string_view line = document.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank lines and comments are skipped, so reported numbers match the
        // document's real lines.
        ++number;
        // Removes the carriage return of a CRLF line end, which would otherwise become part of a
        // bare word.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::size_t start = 0;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) {
            ++start;
        }
        if (start >= line.size() || line[start] == '#') {
            continue;
        }
        formLine.lineNumber = number;
        formLine.key.clear();
        formLine.values.clear();
        std::string reason;
        if (line[start] == '[') {
            formLine.section = true;
            std::size_t keyEnd = start + 1;
            while (keyEnd < line.size() && line[keyEnd] != ' ' && line[keyEnd] != ']') {
                ++keyEnd;
            }
            // For [user "anna"] the key is user, and ReadValues goes on from the blank after it,
            // giving the quoted value anna and consuming the bracket.
            formLine.key.assign(line.substr(start + 1, keyEnd - start - 1));
            if (!ReadValues(line, keyEnd, formLine.values, reason, ']')) {
                error = CliText("第 %1 行: %2", {std::to_string(number), reason});
                return false;
            }
        } else {
            formLine.section = false;
            // The first '=' separates key from values, so a later one belongs to a value: a = b=c
            // has the key a and the bare word b=c.
            const std::size_t equals = line.find('=', start);
            if (equals == std::string_view::npos) {
                error = CliText("第 %1 行: 应为 \"key = value\"", {std::to_string(number)});
                return false;
            }
            std::string_view key = line.substr(start, equals - start);
            while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) {
                key.remove_suffix(1);
            }
            formLine.key.assign(key);
            if (!ReadValues(line, equals + 1, formLine.values, reason)) {
                error = CliText("第 %1 行: %2", {std::to_string(number), reason});
                return false;
            }
        }
        if (!onLine(formLine)) {
            return false;
        }
    }
    return true;
}

std::optional<std::vector<t_formline>> ReadTextForm(std::string_view document, std::string& error)
{
    std::vector<t_formline> lines;
    const bool read = ForEachFormLine(
        document,
        [&](t_formline& line) {
            lines.push_back(std::move(line));
            return true;
        },
        error);
    if (!read) {
        return std::nullopt;
    }
    return lines;
}

// A quoted value is text even when it consists of digits, so "5" in quotes is no number.
std::optional<std::int64_t> FormNumber(const t_formvalue& value)
{
    if (value.quoted || value.text.empty()) {
        return std::nullopt;
    }
    std::int64_t number = 0;
    const char* first = value.text.data();
    const char* last = first + value.text.size();
    const auto [ptr, ec] = std::from_chars(first, last, number);
    // The whole word must be used up, which rejects 12ab; a number outside the 64-bit range sets
    // the error code.
    if (ec != std::errc() || ptr != last) {
        return std::nullopt;
    }
    return number;
}

std::string ToHex(const std::uint8_t* data, std::size_t length)
{
    std::string out;
    out.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        out += kHexDigits[data[i] >> 4];
        out += kHexDigits[data[i] & 0xF];
    }
    return out;
}

// An empty text is a valid form of no bytes and gives an empty vector, not nullopt.
std::optional<std::vector<std::uint8_t>> FromHex(std::string_view hex)
{
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexValue(hex[i]);
        const int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

std::string JsonString(std::string_view text)
{
    std::string out;
    AppendJsonString(out, text);
    return out;
}

namespace {

// Bytes a JSON string takes as they are.
constexpr std::array<bool, 256> kJsonPlain = [] {
    std::array<bool, 256> plain{};
    // Has to agree with EightPlainAt, DEL included, which both let through; otherwise whether a
    // byte is escaped would depend on where it falls in the text.
    for (int byte = 0x20; byte < 0x80; ++byte) {
        plain[byte] = byte != '"' && byte != '\\';
    }
    return plain;
}();

// Whether eight bytes all stand for themselves in JSON: printable ASCII other than '"' and '\\'.
// Tested at once, as most of what the tool prints is plain.
bool EightPlainAt(const char* bytes)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::uint64_t word = 0;
    // Copied instead of read through a cast pointer, since the text may start at any alignment.
    // Byte order is irrelevant, as the result only says whether some byte matched.
    std::memcpy(&word, bytes, sizeof word);
    // Subtracting one from a zero byte borrows and sets its high bit. A borrow can also mark the
    // next byte, but only if a real zero byte started it, so the answer for the whole word stays
    // right.
    const auto hasZeroByte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighBits; };
    if ((word & kHighBits) != 0) {
        return false;
    }
    // With no high bit set, a byte below 0x20 borrows into its own high bit.
    const bool control = ((word - 0x20 * kOnes) & ~word & kHighBits) != 0;
    // The exclusive or turns a byte equal to the sought character into zero, which reduces both
    // searches to the zero test.
    return !control && !hasZeroByte(word ^ ('"' * kOnes)) && !hasZeroByte(word ^ ('\\' * kOnes));
}

} // namespace

// As with AppendQuoted, text must not be a view into out. The scan tries eight bytes at once, then
// the table for a single byte, and decodes only what neither accepts.
void AppendJsonString(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // Four digits are enough: the callers pass control bytes, C1 code points and bidirectional
    // controls, none above U+2069.
    const auto appendEscape = [&out](unsigned codePoint) {
        const char escape[] = {'\\',
                               'u',
                               kHex[(codePoint >> 12) & 0xF],
                               kHex[(codePoint >> 8) & 0xF],
                               kHex[(codePoint >> 4) & 0xF],
                               kHex[codePoint & 0xF]};
        out.append(escape, sizeof escape);
    };
    out += '"';
    std::size_t plainFrom = 0;
    const auto flushPlain = [&](std::size_t to) { out.append(text.substr(plainFrom, to - plainFrom)); };
    for (std::size_t pos = 0; pos < text.size();) {
        // The length test keeps the eight-byte read inside the text, so the last few bytes go
        // through the table one by one.
        if (pos + 8 <= text.size() && EightPlainAt(text.data() + pos)) {
            pos += 8;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (kJsonPlain[byte]) {
            ++pos;
            continue;
        }
        std::size_t length = 1;
        if (byte >= 0x80) {
            length = Utf8SequenceAt(text, pos);
            // A length of 2 ensures that the second byte exists before it is read.
            const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[pos + 1]) < 0xA0;
            const unsigned bidi = length == 3 ? BidiControlAt(text, pos) : 0;
            if (length != 0 && !c1 && bidi == 0) {
                pos += length;
                continue;
            }
            flushPlain(pos);
            if (length == 0) {
                // These three bytes are U+FFFD in UTF-8. Each invalid byte gets its own, and the
                // length is raised from 0 to 1 because the scan would otherwise never move on.
                out += "\xEF\xBF\xBD";
                length = 1;
            } else {
                appendEscape(c1 ? static_cast<unsigned char>(text[pos + 1]) : bidi);
            }
        } else {
            flushPlain(pos);
            if (byte == '"' || byte == '\\') {
                out += '\\';
                out += static_cast<char>(byte);
            } else if (byte == '\n') {
                out += "\\n";
            } else if (byte == '\r') {
                out += "\\r";
            } else if (byte == '\t') {
                out += "\\t";
            } else {
                appendEscape(byte);
            }
        }
        pos += length;
        // The next run starts after the bytes just replaced, which keeps them from being copied as
        // well.
        plainFrom = pos;
    }
    flushPlain(text.size());
    out += '"';
}
