#pragma once
// The implicit TLS listen ports of the TLS page: ports separated by spaces or full-width commas,
// as in the listen port list.

#include <string>
#include <string_view>

struct t_implicitports
{
    // The ports read before the first bad entry, ascending, without duplicates, separated by
    // single spaces.
    std::string ports;
    // False when an entry's leading integer is not a port (1 to 65535); that entry and
    // everything after it are left out of `ports`.
    bool valid = true;
};

t_implicitports CollectImplicitPorts(std::string_view text);
