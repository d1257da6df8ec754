/*
 * Rebuilds free text as the welcome message by splitting it at line feeds and then cutting,
 * trimming and rejoining the lines.
 */
#include "settings/WelcomeMessage.h"

#include <vector>

namespace {

// The byte length of the first `count` characters of UTF-8 text (continuation bytes belong to
// the character before them).
std::size_t PrefixBytes(std::string_view line, std::size_t count)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        // Only a byte that starts a character counts. With "aé b" and count 2, the second byte of
        // "é" is passed over and the space at index 3 ends the prefix.
        if ((byte & 0xC0) != 0x80) {
            if (characters == count) {
                return i;
            }
            ++characters;
        }
    }
    return line.size();
}

} // namespace

std::string NormaliseWelcomeMessage(std::string_view text)
{
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue; // CR LF counts as one line feed
        }
        if (text[i] == '\n') {
            lines.push_back(std::move(current));
            current.clear();
        } else {
            current += text[i];
        }
    }
    lines.push_back(std::move(current));

    std::string result;
    bool seenText = false;
    for (std::string& line : lines) {
        // The cut comes before the trim, because it can leave new spaces at the end.
        line.resize(PrefixBytes(line, kWelcomeLineLength));
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        if (line.empty() && !seenText) {
            continue;
        }
        seenText = true;
        result += line;
        result += "\r\n";
    }
    // Removes the last separator and also the breaks of empty lines at the end; empty lines
    // between text stay.
    while (!result.empty() && (result.back() == '\r' || result.back() == '\n')) {
        result.pop_back();
    }
    return result;
}
