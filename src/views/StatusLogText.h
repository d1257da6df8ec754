#pragma once
// What the status log shows of a line: one paragraph, at most kStatusLogLineLimit characters,
// however long the line the server sent (the protocol allows 16 MiB).

#include <cstddef>
#include <string>
#include <string_view>

// Characters are counted as the log's document counts them: UTF-16 code units.
inline constexpr std::size_t kStatusLogLineLimit = 10000;
// The whole log keeps at most this many lines and characters; the oldest lines go first.
inline constexpr int kStatusLogMaxLines = 1000;
inline constexpr int kStatusLogTextLimit = 1000000;

// Length of UTF-8 text in UTF-16 code units; a byte that starts no valid sequence counts as one.
std::size_t Utf16Length(std::string_view utf8);

// The shown form of a line: carriage returns dropped; line feeds and the other characters the
// document would take for a paragraph or frame break become spaces (a line stays one line);
// text beyond the limit is cut at a character boundary and replaced by a marker that says how
// many characters were left out. The work is linear in the line, and only the shown part is
// copied.
// A shown form passes through unchanged.
std::string ShownLogText(std::string_view text);

// The marker the cut leaves, " …[省略了 N 个字符]", exactly.
bool IsCutMarker(std::string_view text);
