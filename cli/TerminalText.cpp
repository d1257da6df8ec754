#include "TerminalText.h"

#include "platform/TextConv.h"

#include <unistd.h>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendEscape(std::string& out, const char* prefix, unsigned value)
{
    out += prefix;
    out += kHexDigits[(value >> 4) & 0xF];
    out += kHexDigits[value & 0xF];
}

// Length of the valid UTF-8 sequence of 2 to 4 bytes at text[pos], 0 when none starts there.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || pos + length > text.size()) {
        return 0;
    }
    return IsValidUtf8(text.substr(pos, length)) ? length : 0;
}

} // namespace

std::string VisibleControls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++pos;
        } else if (byte == '\n' || byte == '\r' || byte == '\t') {
            out += byte == '\n' ? "\\n" : byte == '\r' ? "\\r" : "\\t";
            ++pos;
        } else if (byte < 0x80) {
            AppendEscape(out, "\\x", byte);
            ++pos;
        } else if (const std::size_t length = Utf8SequenceAt(text, pos); length == 0) {
            AppendEscape(out, "\\x", byte);
            ++pos;
        } else if (byte == 0xC2 && static_cast<unsigned char>(text[pos + 1]) < 0xA0) {
            AppendEscape(out, "\\u00", static_cast<unsigned char>(text[pos + 1]));
            pos += 2;
        } else {
            out.append(text.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

bool StdoutIsTerminal()
{
    static const bool terminal = isatty(STDOUT_FILENO) != 0;
    return terminal;
}

bool StderrIsTerminal()
{
    static const bool terminal = isatty(STDERR_FILENO) != 0;
    return terminal;
}

std::string ForStdout(std::string_view text)
{
    return StdoutIsTerminal() ? VisibleControls(text) : std::string(text);
}

std::string ForStderr(std::string_view text)
{
    return StderrIsTerminal() ? VisibleControls(text) : std::string(text);
}
