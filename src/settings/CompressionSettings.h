#pragma once
// Checks of the compression page: the allowed level range and the addresses that get no
// compressed transfers.

#include <string_view>

// The leading integer of the lowest allowed level is 1 to 8.
bool IsValidCompressionMinLevel(std::string_view text);
// The leading integer of the highest allowed level is 8 to 9.
bool IsValidCompressionMaxLevel(std::string_view text);

// Every entry of the list (line breaks count as spaces, runs of spaces as one) is a valid address
// filter with wildcards. Unlike the IP filter lists, "*" is refused here, and so is a list that
// starts with white space (its first entry is empty). An empty list passes.
bool IsValidCompressionFilterList(std::string_view text);
