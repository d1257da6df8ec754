#pragma once
// Conversions between the program's text (UTF-8 in memory) and the bytes on the wire.

#include <optional>
#include <string>
#include <string_view>

// The program's text to the UTF-8 bytes sent to the server; nullopt when the text is not
// valid UTF-8 (the only way the conversion can fail here).
std::optional<std::string> ConvToNetwork(std::string_view text);

// Bytes from the server to the program's text: taken as UTF-8 when valid, otherwise read in
// the local code page, with "?" (the code page's default character) in place of each sequence
// it cannot decode. Empty only for empty bytes.
std::string ConvFromNetwork(std::string_view bytes);

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// The local code page used as ConvFromNetwork's fallback; an iconv encoding name, "GBK" by
// default. Not thread-safe against concurrent conversions; set it at start-up.
void SetLocalCodePage(std::string name);
const std::string& LocalCodePage();
