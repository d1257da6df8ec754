#pragma once
// Checks of the passive mode page: which external address the server announces for passive
// transfers, and the port range it opens for them.

#include <cstdint>
#include <string>
#include <string_view>

enum class PasvIpType : int { Default = 0, CustomAddress = 1, FromUrl = 2 };

// What the page holds when OK is pressed; the port fields as typed.
struct t_pasvvalues
{
    std::int64_t ipType = 0;
    std::string address;
    std::string url;
    bool useCustomPorts = false;
    std::string minPort;
    std::string maxPort;
};

enum class PasvCheck { Ok, BadAddress, BadUrl, BadPortRange };

// The host part of an address detection URL must be present and hold no space; only a leading
// "http://" (exactly so) is skipped.
bool IsValidPasvUrl(std::string_view url);

// Both ports 1 to 65535 and the first not above the second.
bool IsValidPasvPortRange(std::int64_t low, std::int64_t high);

// The page's checks in the order it reports them; only the first failure counts.
PasvCheck CheckPasvValues(const t_pasvvalues& values);
