#pragma once
// Reading and changing the items of the interface settings document, apart from any file.

#include "local/OptionsItems.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tinyxml2 {
class XMLDocument;
}

struct t_optionvalue
{
    bool loaded = false;
    OptionKind kind = OptionKind::Text;
    std::string text;
    std::int64_t number = 0;
};

// Indexed by item index - 1.
using OptionValues = std::array<t_optionvalue, kOptionCount>;

inline constexpr char kOptionsRootElement[] = "QuarrowServer";

// Twelve items and the saved servers take a few KiB. A file far larger is not ours to keep
// rereading: every save reads, parses and writes the whole file, and the end of the program
// must not wait seconds for that.
inline constexpr std::size_t kMaxOptionsFileBytes = 1 << 20;

// A signed decimal number from the text's leading characters: white space, an optional sign,
// digits; no digits gives 0, values past the 64-bit range saturate.
std::int64_t ParseLeadingInt64(std::string_view text);

// Fills `values` from the "Item" elements of a parsed document. Items with an unknown name, a
// missing attribute, no text or the wrong type are skipped; the first usable item of a name
// wins. Texts are stored as found (the password still protected). False when the root element
// is missing, in which case nothing is filled.
bool ReadOptionItems(const tinyxml2::XMLDocument& doc, OptionValues& values);

// Sets the first item of that name (appended when there is none) to one text node holding
// `value`, with type "numeric" or "string" after `kind`. False when the root element is missing.
bool WriteOptionItem(tinyxml2::XMLDocument& doc, int index, OptionKind kind, const std::string& value);

// The document as the bytes to store, in the XML library's own formatting, with any text outside
// the root element dropped; nullopt when the result would not read back (the file is then better
// left as it is).
std::optional<std::string> PrintOptionsDocument(tinyxml2::XMLDocument& doc);
