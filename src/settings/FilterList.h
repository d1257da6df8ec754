#pragma once
// Address filter lists as typed into a page: entries separated by any white space.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The entries of a list: line breaks and tabs count as spaces, runs of spaces as one.
std::vector<std::string> SplitFilterList(std::string_view text);

// The first entry that is neither "*" nor a valid address filter (wildcards allowed); nullopt
// when every entry is acceptable. The text itself is not changed.
std::optional<std::string> FirstInvalidFilterEntry(std::string_view text);
