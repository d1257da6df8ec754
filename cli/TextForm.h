#pragma once
// The readable text form of exported settings and accounts: sections, "key = values" lines and
// comments. Texts are quoted with C escapes, and every byte that is not printable UTF-8 is written
// as \xHH, so any value comes back byte for byte.
//
//     # a comment
//     [user "anna"]
//     description = "first line\r\nsecond"
//     speedLimitMode = 1 3

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Length of the valid UTF-8 sequence at text[pos], 0 when none starts there.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t pos);

// The bidirectional embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069)
// reorder what a terminal shows after them, so that a file name could read as another: the code
// point at text[pos] when it is one of them, else 0.
unsigned BidiControlAt(std::string_view text, std::size_t pos);

// A text in double quotes, escaped; Append... adds it to `out`.
std::string QuoteText(std::string_view text);
void AppendQuoted(std::string& out, std::string_view text);

// One value of a line: a quoted text, or a bare word (a number, a hex form, a keyword).
struct t_formvalue
{
    bool quoted = false;
    std::string text; // unescaped
};

struct t_formline
{
    int lineNumber = 0;
    // A section header "[kind "name"]": key holds the kind and values the name.
    bool section = false;
    std::string key;
    std::vector<t_formvalue> values;
};

// The most values one line holds: the longest list a block carries (65,535 entries) after a
// folder's path and ten rights. A longer line cannot come from an export.
inline constexpr std::size_t kMaxFormValues = 65535 + 11;

// Hands each line of a document to onLine in turn, without comments and blank lines, so memory
// follows the longest line and not the document. False with the line number and reason in error
// for a line that does not read, or when onLine returns false (it then sets error).
bool ForEachFormLine(std::string_view document, const std::function<bool(t_formline&)>& onLine,
                     std::string& error);

// All the lines at once, for small documents; nullopt as ForEachFormLine fails.
std::optional<std::vector<t_formline>> ReadTextForm(std::string_view document, std::string& error);

// A bare word as a signed 64-bit decimal number.
std::optional<std::int64_t> FormNumber(const t_formvalue& value);

// Lower-case hexadecimal, and back (nullopt for an odd length or a non-hex digit).
std::string ToHex(const std::uint8_t* data, std::size_t length);
std::optional<std::vector<std::uint8_t>> FromHex(std::string_view hex);

// A JSON string literal: \uXXXX for the C0 and C1 controls and the bidirectional controls (the
// same text to a JSON reader, and harmless on a terminal); bytes that are not UTF-8 become
// U+FFFD, as JSON holds only Unicode. Append... adds it to `out`.
std::string JsonString(std::string_view text);
void AppendJsonString(std::string& out, std::string_view text);
