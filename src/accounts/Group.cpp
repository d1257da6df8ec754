/*
 * Encodes and decodes the account record that groups and users share, and works out the values in
 * force for an account. Encode, EncodedSize and Decode follow one field order and must change
 * together. The write helpers return null on failure and the callers pass it on; the read helpers
 * do the same for malformed input. The resolving methods look at the account's own field first and
 * follow parentGroup when it defers to the group, so that chain must stay alive and must not loop.
 */
#include "accounts/Group.h"

#include "accounts/WireBytes.h"
#include "accounts/WireString.h"
#include "local/AddressFilter.h"

#include <algorithm>

namespace {

constexpr std::size_t kRuleSize = CSpeedLimit::kEncodedSize;

std::size_t ListSize(const std::vector<std::string>& list)
{
    std::size_t size = 2;
    for (const std::string& entry : list) {
        size += wire::StringSize(entry);
    }
    return size;
}

std::uint8_t* WriteCount(std::uint8_t* out, std::size_t count)
{
    // Null is accepted and passed on, so several list writes can follow one another and be tested
    // once at the end.
    if (out == nullptr || count > wire::kMaxCount) {
        return nullptr;
    }
    return wire::WriteBE16(out, static_cast<std::uint16_t>(count));
}

std::uint8_t* WriteList(std::uint8_t* out, const std::vector<std::string>& list)
{
    out = WriteCount(out, list.size());
    for (const std::string& entry : list) {
        if (out == nullptr) {
            break;
        }
        out = wire::WriteString(out, entry);
    }
    return out;
}

std::uint8_t* WriteFolder(std::uint8_t* out, const t_sharedfolder& folder)
{
    out = wire::WriteString(out, folder.path);
    out = WriteList(out, folder.aliases);
    if (out == nullptr) {
        return nullptr;
    }
    return wire::WriteBE16(out, folder.PermissionWord());
}

// No more entries than the remaining bytes could hold, so a bogus count cannot make us reserve
// megabytes for a short block.
std::size_t Plausible(std::size_t count, const std::uint8_t* p, const std::uint8_t* end, std::size_t minSize)
{
    // For example, a count of 60000 with 100 bytes left and entries of at least 2 bytes gives 50.
    return std::min(count, wire::Remaining(p, end) / minSize);
}

// Reads an address list, keeping "*" and every entry the filter check accepts (in the form it
// leaves), and dropping the rest.
const std::uint8_t* ReadAddressList(const std::uint8_t* p, const std::uint8_t* end,
                                    std::vector<std::string>& list)
{
    // The caller must have made sure that two bytes remain, since the count is read without a
    // check here.
    std::size_t count = wire::ReadBE16(p);
    p += 2;
    list.clear();
    list.reserve(Plausible(count, p, end, 2));
    std::string entry;
    for (std::size_t i = 0; i < count; ++i) {
        p = wire::ReadString(p, end, entry);
        if (p == nullptr) {
            return nullptr;
        }
        // A dropped entry has still been read, so p stays in step with the data; the list may end
        // up shorter than count.
        if (entry == "*" || IsValidAddressFilter(entry, true)) {
            list.push_back(std::move(entry));
        }
    }
    return p;
}

// Reads a server path, dropping trailing backslashes; null when nothing else is left.
const std::uint8_t* ReadPath(const std::uint8_t* p, const std::uint8_t* end, std::string& path)
{
    p = wire::ReadString(p, end, path);
    if (p == nullptr) {
        return nullptr;
    }
    if (!path.empty() && path.back() != '\\') {
        return p; // the usual case: nothing to drop
    }
    // "/a\\" is cut to "/a". An empty path or one of backslashes only finds nothing to keep and
    // makes the whole record malformed.
    std::size_t keep = path.find_last_not_of('\\');
    if (keep == std::string::npos) {
        return nullptr;
    }
    path.resize(keep + 1);
    return p;
}

const std::uint8_t* ReadFolder(const std::uint8_t* p, const std::uint8_t* end, t_sharedfolder& folder)
{
    p = ReadPath(p, end, folder.path);
    if (p == nullptr || wire::Remaining(p, end) < 2) {
        return nullptr;
    }
    std::size_t aliasCount = wire::ReadBE16(p);
    p += 2;
    // The aliases are not cleared first, so the folder passed in must be new, as the one Decode
    // adds is.
    folder.aliases.reserve(Plausible(aliasCount, p, end, 2));
    for (std::size_t i = 0; i < aliasCount; ++i) {
        p = ReadPath(p, end, folder.aliases.emplace_back());
        if (p == nullptr) {
            return nullptr;
        }
    }
    if (wire::Remaining(p, end) < 2) {
        return nullptr;
    }
    folder.SetPermissionWord(wire::ReadBE16(p));
    return p + 2;
}

} // namespace

std::size_t t_group::EncodedStringSize(std::string_view text)
{
    return wire::StringSize(text);
}

std::uint8_t* t_group::EncodeString(std::uint8_t* out, std::string_view text)
{
    return wire::WriteString(out, text);
}

// Has to match Encode byte for byte: the caller sizes the buffer by it, and BuildAccountsBlock
// rejects a block whose end differs.
std::size_t t_group::EncodedSize() const
{
    // Limits, flag byte, the two list counts, the folder count; per direction the speed byte,
    // fixed limit and rule count; the TLS byte.
    std::size_t size = wire::StringSize(groupName) + 4 + 4 + 1;
    size += ListSize(deniedAddresses) + ListSize(allowedAddresses);
    size += 2;
    for (const t_sharedfolder& folder : folders) {
        size += wire::StringSize(folder.path) + ListSize(folder.aliases) + 2;
    }
    for (int direction = 0; direction < 2; ++direction) {
        size += 5 + kRuleSize * speedLimitRules[direction].size();
    }
    size += wire::StringSize(description) + 1;
    return size;
}

std::uint8_t* t_group::Encode(std::uint8_t* out) const
{
    out = wire::WriteString(out, groupName);
    if (out == nullptr) {
        return nullptr;
    }
    // Two 32-bit limits and one flag byte follow the name. The flag byte packs two tri-state
    // fields, two bits each, with accessEnabled in bits 2 and 3.
    out = wire::WriteLE32(out, maxConnectionsPerAddress);
    out = wire::WriteLE32(out, maxConnections);
    *out++ = static_cast<std::uint8_t>((ignoreServerUserLimit & 3) | ((accessEnabled & 3) << 2));
    out = WriteList(out, deniedAddresses);
    out = WriteList(out, allowedAddresses);
    out = WriteCount(out, folders.size());
    for (const t_sharedfolder& folder : folders) {
        // Tested on each pass because WriteFolder hands its position straight to WriteString, and
        // after the last folder by the speed loop below.
        if (out == nullptr) {
            return nullptr;
        }
        out = WriteFolder(out, folder);
    }
    for (int direction = 0; direction < 2; ++direction) {
        if (out == nullptr) {
            return nullptr;
        }
        *out++ = static_cast<std::uint8_t>((speedLimitMode[direction] & 3) |
                                           ((ignoreServerSpeedLimit[direction] & 3) << 2));
        // The fixed limit has 16 bits on the wire, so it goes through Clamp16 instead of a plain
        // cast.
        out = wire::WriteBE16(out, wire::Clamp16(fixedSpeedLimit[direction]));
        out = WriteCount(out, speedLimitRules[direction].size());
        for (const CSpeedLimit& rule : speedLimitRules[direction]) {
            if (out == nullptr) {
                return nullptr;
            }
            out = rule.Encode(out);
        }
    }
    // Catches a failed rule or rule count of the last direction, which the test at the top of the
    // loop no longer sees.
    if (out == nullptr) {
        return nullptr;
    }
    out = wire::WriteString(out, description);
    if (out == nullptr) {
        return nullptr;
    }
    *out++ = static_cast<std::uint8_t>(requireTls);
    return out;
}

const std::uint8_t* t_group::Decode(const std::uint8_t* data, std::size_t length)
{
    if (data == nullptr) {
        return nullptr;
    }
    const std::uint8_t* end = data + length;
    const std::uint8_t* p = wire::ReadString(data, end, groupName);
    // The 11 bytes are two 4-byte limits, the flag byte and the 2-byte count that ReadAddressList
    // reads unchecked.
    if (p == nullptr || wire::Remaining(p, end) < 11) {
        return nullptr;
    }
    maxConnectionsPerAddress = wire::ReadLE32(p);
    maxConnections = wire::ReadLE32(p + 4);
    // A flag byte of 9 gives 9 & 3 = 1 for the user limit and (9 >> 2) & 3 = 2, as the group, for
    // the access flag.
    ignoreServerUserLimit = p[8] & 3;
    accessEnabled = (p[8] >> 2) & 3;
    p = ReadAddressList(p + 9, end, deniedAddresses);
    if (p == nullptr || wire::Remaining(p, end) < 2) {
        return nullptr;
    }
    p = ReadAddressList(p, end, allowedAddresses);
    if (p == nullptr || wire::Remaining(p, end) < 2) {
        return nullptr;
    }

    std::size_t folderCount = wire::ReadBE16(p);
    p += 2;
    // Lists are emptied before they are filled, so a record can be decoded into again. After a
    // failure it holds a mix of new and old fields and should not be used.
    folders.clear();
    folders.reserve(Plausible(folderCount, p, end, 6));
    bool haveHome = false;
    for (std::size_t i = 0; i < folderCount; ++i) {
        t_sharedfolder& folder = folders.emplace_back();
        p = ReadFolder(p, end, folder);
        if (p == nullptr) {
            return nullptr;
        }
        // Only the first folder marked as home keeps the mark; with several in the data, the later
        // ones become ordinary folders.
        if (folder.isHome) {
            folder.isHome = haveHome ? 0 : 1;
            haveHome = true;
        }
    }

    for (int direction = 0; direction < 2; ++direction) {
        // Five bytes are the packed mode byte, the 2-byte fixed limit and the 2-byte rule count.
        if (wire::Remaining(p, end) < 5) {
            return nullptr;
        }
        speedLimitMode[direction] = p[0] & 3;
        ignoreServerSpeedLimit[direction] = (p[0] >> 2) & 3;
        fixedSpeedLimit[direction] = wire::ReadBE16(p + 1);
        // A fixed limit of 0 is replaced by 10, the field's default, because CurrentSpeedLimitAt
        // returns 0 to mean no limit.
        if (fixedSpeedLimit[direction] == 0) {
            fixedSpeedLimit[direction] = 10;
        }
        std::size_t ruleCount = wire::ReadBE16(p + 3);
        p += 5;
        std::vector<CSpeedLimit>& rules = speedLimitRules[direction];
        rules.clear();
        rules.reserve(Plausible(ruleCount, p, end, kRuleSize));
        for (std::size_t i = 0; i < ruleCount; ++i) {
            p = rules.emplace_back().Decode(p, wire::Remaining(p, end));
            if (p == nullptr) {
                return nullptr;
            }
        }
    }

    p = wire::ReadString(p, end, description);
    if (p == nullptr || wire::Remaining(p, end) < 1) {
        return nullptr;
    }
    requireTls = *p;
    return p + 1;
}

bool t_group::IgnoresServerUserLimit() const
{
    if (ignoreServerUserLimit == 0) {
        return false;
    }
    // Only the value 2 with a parent defers to the group; 2 without one gives true, as 1 does.
    if (ignoreServerUserLimit == 2 && parentGroup != nullptr) {
        return parentGroup->IgnoresServerUserLimit();
    }
    return true;
}

int t_group::EffectiveMaxConnections() const
{
    // The first non-zero limit up the chain wins: an account with 0 in a group with 5 gets 5,
    // while an own 8 hides the group's 5. The limit per address works the same way.
    if (maxConnections != 0) {
        return maxConnections;
    }
    return parentGroup != nullptr ? parentGroup->EffectiveMaxConnections() : 0;
}

int t_group::EffectiveMaxConnectionsPerAddress() const
{
    if (maxConnectionsPerAddress != 0) {
        return maxConnectionsPerAddress;
    }
    return parentGroup != nullptr ? parentGroup->EffectiveMaxConnectionsPerAddress() : 0;
}

bool t_group::IsAccessEnabled() const
{
    // Without a parent, 2 counts as disabled, and so does a stored 3, which two bits allow.
    // IsTlsRequired resolves its field in the same way.
    if (accessEnabled == 2) {
        return parentGroup != nullptr && parentGroup->IsAccessEnabled();
    }
    return accessEnabled == 1;
}

bool t_group::IsTlsRequired() const
{
    if (requireTls == 2) {
        return parentGroup != nullptr && parentGroup->IsTlsRequired();
    }
    return requireTls == 1;
}

int t_group::CurrentSpeedLimit(int direction) const
{
    // The time is taken once and handed up the chain, so the account's rules and its group's are
    // judged at the same moment.
    return CurrentSpeedLimitAt(direction, t_ruletime::Now());
}

int t_group::CurrentSpeedLimitAt(int direction, const t_ruletime& time) const
{
    // The direction indexes two-element arrays, so any other value is turned away first.
    if (direction != kDownload && direction != kUpload) {
        return 0;
    }
    switch (speedLimitMode[direction]) {
    case kSpeedUnlimited:
        return 0;
    case kSpeedFixed:
        return fixedSpeedLimit[direction];
    case kSpeedByRules:
        if (const CSpeedLimit* rule = FirstActiveRule(speedLimitRules[direction], time)) {
            return rule->speed;
        }
        // With no rule active now, the account falls back to its group's limit, not to its own
        // fixed one.
        [[fallthrough]];
    case kSpeedAsGroup:
        return parentGroup != nullptr ? parentGroup->CurrentSpeedLimitAt(direction, time) : 0;
    default:
        return 0;
    }
}

bool t_group::IgnoresServerSpeedLimit(int direction) const
{
    if (direction != kDownload && direction != kUpload) {
        return false;
    }
    switch (ignoreServerSpeedLimit[direction]) {
    case 0:
        return false;
    case 1:
        return true;
    default:
        return parentGroup != nullptr && parentGroup->IgnoresServerSpeedLimit(direction);
    }
}

bool t_group::IsAddressAllowed(std::uint32_t address) const
{
    // The text form is made once here and reused for each filter and each group up the chain.
    return IsAddressAllowed(address, FormatIPv4(address));
}

bool t_group::IsAddressAllowed(std::uint32_t address, const std::string& text) const
{
    auto anyMatches = [&](const std::vector<std::string>& list) {
        return std::any_of(list.begin(), list.end(), [&](const std::string& filter) {
            return MatchesAddressFilter(filter, address, text);
        });
    };
    if (!anyMatches(deniedAddresses)) {
        if (parentGroup == nullptr || parentGroup->IsAddressAllowed(address, text)) {
            return true;
        }
    }
    return anyMatches(allowedAddresses);
}

void t_group::Assign(const t_group& other)
{
    // The assignment below copies parentGroup too, so the old pointer is saved and put back. It is
    // t_group's own assignment, so fields that a derived class adds are not copied.
    const t_group* keep = parentGroup;
    *this = other;
    parentGroup = keep;
}
