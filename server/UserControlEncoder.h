#pragma once
// Payloads of the connection-list messages (reply and status 3) as the server writes them.

#include "protocol/AdminProtocol.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What the connection list shows of one FTP session.
struct SessionRecord
{
    std::int32_t id = 0;
    std::string address;
    std::uint32_t port = 0;
    std::string account;           // empty: not logged on
    std::uint8_t transferMode = 0; // 0 none; 1 listing, 2 upload, 3 download
    std::string physicalFile;
    std::string logicalFile;
    std::int64_t offset = 0;
    std::int64_t totalSize = -1; // -1 unknown
};

namespace usercontrol {

// Mode bits that announce the optional offset and size fields.
inline constexpr std::uint8_t kHasOffset = 0x20;
inline constexpr std::uint8_t kHasSize = 0x40;

std::string FullList(const std::vector<const SessionRecord*>& sessions);
std::string Connected(std::int32_t id, const std::string& address, std::uint32_t port);
std::string AccountChanged(std::int32_t id, const std::string& account);
std::string Disconnected(std::int32_t id);
// A transfer started (mode not 0) or ended (mode 0).
std::string Transfer(const SessionRecord& session);
// Entries must be in ascending ID order.
std::string Progress(const std::vector<std::pair<std::int32_t, std::int64_t>>& entries);

} // namespace usercontrol
