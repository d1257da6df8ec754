#pragma once
// Listen port lists (the general page's listen ports, the TLS page's implicit ports): ports
// separated by spaces or full-width commas.

#include <optional>
#include <string>
#include <string_view>

struct t_portlist
{
    // The ports read before the first bad entry, ascending, without duplicates, separated by
    // single spaces.
    std::string ports;
    // False when an entry's leading integer is not a port (1 to 65535); that entry and
    // everything after it are left out of `ports`.
    bool valid = true;
};

t_portlist ReadPortList(std::string_view text);

// The whole list normalised as ReadPortList does; nullopt when an entry is not a port. An empty
// list stays empty.
std::optional<std::string> NormalisePortList(std::string_view text);
