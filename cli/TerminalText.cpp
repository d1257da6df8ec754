/*
 * Makes text visible before it reaches a terminal and decides what the terminal may be sent.
 * ForStdout and ForStderr pass text through VisibleControls when their stream is a terminal and
 * copy it otherwise. The colour and redraw tests build on the same stdout check, together with the
 * environment.
 */
#include "TerminalText.h"

#include "TextForm.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Writes the low eight bits as two digits; any higher digits of a code point must be in the
// prefix.
void AppendEscape(std::string& out, const char* prefix, unsigned value)
{
    out += prefix;
    out += kHexDigits[(value >> 4) & 0xF];
    out += kHexDigits[value & 0xF];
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
            // Just one byte is consumed, so a valid sequence that starts right after a broken one
            // is still recognised.
            AppendEscape(out, "\\x", byte);
            ++pos;
        } else if (byte == 0xC2 && static_cast<unsigned char>(text[pos + 1]) < 0xA0) {
            AppendEscape(out, "\\u00", static_cast<unsigned char>(text[pos + 1]));
            pos += 2;
        } else if (const unsigned bidi = length == 3 ? BidiControlAt(text, pos) : 0; bidi != 0) {
            // These code points all begin with 20, which the prefix supplies: 0x202E leaves 2e.
            AppendEscape(out, "\\u20", bidi & 0xFF);
            pos += 3;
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

bool ColourWanted(bool asked)
{
    const char* noColour = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    return asked && StdoutIsTerminal() && (noColour == nullptr || *noColour == '\0') &&
           (term == nullptr || std::strcmp(term, "dumb") != 0);
}

bool TerminalCanRedraw()
{
    const char* term = std::getenv("TERM");
    // An unset TERM rules out redrawing, whereas ColourWanted accepts it.
    return StdoutIsTerminal() && term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}
