#pragma once
// The server state word as the shell tool reads and changes it.

#include <cstdint>
#include <string>

namespace serverstate {

constexpr std::uint16_t kActive = 0x01;
constexpr std::uint16_t kOfflineNow = 0x02;
constexpr std::uint16_t kOfflineAfterUsers = 0x04;
constexpr std::uint16_t kOfflineAfterTransfers = 0x08;
constexpr std::uint16_t kLocked = 0x10;

inline bool IsOnline(std::uint16_t word)
{
    return (word & kActive) != 0 && (word & (kOfflineNow | kOfflineAfterUsers | kOfflineAfterTransfers)) == 0;
}

// "在线", "已锁定", "正在脱机" or "脱机".
std::string Describe(std::uint16_t word);
// "online", "locked", "going-offline" or "offline", for scripts.
std::string Keyword(std::uint16_t word);

} // namespace serverstate
