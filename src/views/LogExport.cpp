#include "views/LogExport.h"

#include "views/StatusLogColours.h"

#include <cstdio>

namespace {

// The code point of the UTF-8 sequence at text[pos] (advancing pos); U+FFFD for a bad one.
std::uint32_t NextCodePoint(const std::string& text, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    const int extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || pos + static_cast<std::size_t>(extra) > text.size()) {
        return 0xFFFD;
    }
    // The mask keeps the lead's payload bits: 5, 4 or 3 of them for 1, 2 or 3 extra bytes. E4 B8
    // AD gives 4, then 0x138, then 0x4E2D.
    std::uint32_t code = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        const auto next = static_cast<unsigned char>(text[pos]);
        if ((next & 0xC0) != 0x80) {
            // pos stays on the offending byte, so that byte is decoded afresh as the start of the
            // next character.
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
        ++pos;
    }
    return code;
}

void AppendUnicodeEscape(std::string& out, std::uint32_t unit)
{
    // RTF takes a signed 16-bit number, then one fallback character for readers without Unicode.
    out += "\\u";
    out += std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(unit)));
    out += '?';
}

void AppendRtfText(std::string& out, const std::string& text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const std::uint32_t code = NextCodePoint(text, pos);
        if (code == '\\' || code == '{' || code == '}') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code == '\t') {
            out += "\\tab ";
        } else if (code == '\r' || code == '\n') {
            out += "\\line ";
        } else if (code < 0x20) {
            continue;
        } else if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x10000) {
            AppendUnicodeEscape(out, code);
        } else {
            // Beyond 16 bits a surrogate pair is needed: U+1F600 gives v = 0xF600, hence 0xD83D
            // and 0xDE00.
            const std::uint32_t v = code - 0x10000;
            AppendUnicodeEscape(out, 0xD800 + (v >> 10));
            AppendUnicodeEscape(out, 0xDC00 + (v & 0x3FF));
        }
    }
}

} // namespace

std::string LogAsPlainText(const std::vector<const t_logentry*>& entries)
{
    std::string out;
    for (const t_logentry* entry : entries) {
        out += entry->text;
        out += '\n';
    }
    return out;
}

std::string LogAsRichText(const std::vector<const t_logentry*>& entries)
{
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Sans;}}{\\colortbl ;";
    char buffer[64];
    for (const t_rgb& colour : kStatusColours) {
        std::snprintf(buffer, sizeof buffer, "\\red%d\\green%d\\blue%d;", colour.red, colour.green,
                      colour.blue);
        out += buffer;
    }
    out += "}\n\\pard\\f0\\fs20\n";
    for (const t_logentry* entry : entries) {
        out += "\\cf";
        out += std::to_string(StatusColourIndex(entry->type));
        // Ends the control word; without it, text starting with a digit would extend the colour
        // number.
        out += ' ';
        AppendRtfText(out, entry->text);
        out += "\\par\n";
    }
    out += "}\n";
    return out;
}
