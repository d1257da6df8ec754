#pragma once
// The listen port list of the general page: ports separated by spaces or full-width commas.

#include <optional>
#include <string>
#include <string_view>

// The ports in ascending order without duplicates, separated by single spaces; nullopt when an
// entry's leading integer is not a port (1 to 65535). An empty list stays empty.
std::optional<std::string> NormalisePortList(std::string_view text);
