#pragma once
// A group account, and the part every user record shares with it. Tri-state fields hold
// 0 no, 1 yes, 2 as the group.

#include "accounts/SharedFolder.h"
#include "accounts/SpeedLimit.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum t_direction { kDownload = 0, kUpload = 1 };

// speedLimitMode values.
enum t_speedlimitmode { kSpeedAsGroup = 0, kSpeedUnlimited = 1, kSpeedFixed = 2, kSpeedByRules = 3 };

class t_group
{
public:
    t_group() = default;
    t_group(const t_group&) = default;
    t_group& operator=(const t_group&) = default;
    t_group(t_group&&) = default;
    t_group& operator=(t_group&&) = default;
    virtual ~t_group() = default;

    // Wire form. Encode needs EncodedSize() bytes at `out` and returns the position after them,
    // or null when a string or list is too long for its 16-bit count. Decode looks at no more
    // than `length` bytes and returns the position after the record, or null when malformed.
    virtual std::size_t EncodedSize() const;
    virtual std::uint8_t* Encode(std::uint8_t* out) const;
    virtual const std::uint8_t* Decode(const std::uint8_t* data, std::size_t length);

    static std::size_t EncodedStringSize(std::string_view text);
    static std::uint8_t* EncodeString(std::uint8_t* out, std::string_view text);

    // Values with "as the group" resolved through parentGroup (as for no group when unset).
    bool IgnoresServerUserLimit() const;
    int EffectiveMaxConnections() const;
    int EffectiveMaxConnectionsPerAddress() const;
    bool IsAccessEnabled() const;
    bool IsTlsRequired() const;
    // The limit in kB/s for the direction now, 0 for none.
    int CurrentSpeedLimit(int direction) const;
    int CurrentSpeedLimitAt(int direction, const t_ruletime& time) const;
    bool IgnoresServerSpeedLimit(int direction) const;

    // Whether a client may log in from the address (host order) by the denied and allowed lists
    // of the account and its group.
    bool IsAddressAllowed(std::uint32_t address) const;

    // Copies every field but parentGroup.
    void Assign(const t_group& other);

    bool operator==(const t_group&) const = default;

    std::string groupName; // a group's own name; for a user, its group's name ("" for none)
    std::vector<t_sharedfolder> folders;
    int ignoreServerUserLimit = 0;
    int maxConnections = 0;           // 0: no own limit
    int maxConnectionsPerAddress = 0; // 0: no own limit
    int accessEnabled = 1;
    int requireTls = 0;
    int speedLimitMode[2] = {kSpeedAsGroup, kSpeedAsGroup};
    int fixedSpeedLimit[2] = {10, 10};
    std::vector<CSpeedLimit> speedLimitRules[2];
    int ignoreServerSpeedLimit[2] = {0, 0};
    std::vector<std::string> allowedAddresses;
    std::vector<std::string> deniedAddresses;
    std::string description;
    const t_group* parentGroup = nullptr; // not owned

protected:
    bool IsAddressAllowed(std::uint32_t address, const std::string& text) const;
};
