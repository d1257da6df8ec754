#pragma once
// Shared pieces of the stand-in tests: quiet start arguments and block helpers that use the
// interface's own codecs, so the tests see the blocks as the interface would.

#include "accounts/AccountsBlock.h"
#include "settings/ServerSettings.h"
#include "standin/RawAdminClient.h"
#include "standin/StandinProcess.h"
#include "views/UsersListCtrl.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// No simulated sessions and no log lines: only what a test asks for comes over the wire.
inline std::vector<std::string> QuietArgs(std::vector<std::string> more = {})
{
    std::vector<std::string> args = {"--sessions-per-second", "0", "--log-lines-per-second", "0"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Sessions that stay long enough for kick and ban.
inline std::vector<std::string> BusyArgs(std::vector<std::string> more = {})
{
    std::vector<std::string> args = {"--sessions-per-second",
                                     "40",
                                     "--session-seconds",
                                     "120",
                                     "--max-sessions",
                                     "4",
                                     "--log-lines-per-second",
                                     "0",
                                     "--seed",
                                     "7"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

inline const std::uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

inline bool ParseSettings(const std::string& block, CServerSettings& settings)
{
    return settings.ParseSettingsBlock(Bytes(block), block.size());
}

inline std::string BuildSettings(const CServerSettings& settings)
{
    auto block = settings.BuildSettingsBlock();
    return block ? std::string(block->begin(), block->end()) : std::string();
}

struct Accounts
{
    std::vector<t_group> groups;
    std::vector<t_user> users;
};

inline bool ParseAccounts(const std::string& block, Accounts& accounts)
{
    return ParseAccountsBlock(Bytes(block), block.size(), accounts.groups, accounts.users);
}

inline std::string BuildAccounts(const Accounts& accounts)
{
    std::vector<std::uint8_t> block;
    BuildAccountsBlock(accounts.groups, accounts.users, block);
    return std::string(block.begin(), block.end());
}

inline std::uint16_t BE16(const std::string& bytes)
{
    return static_cast<std::uint16_t>((static_cast<unsigned char>(bytes.at(0)) << 8) |
                                      static_cast<unsigned char>(bytes.at(1)));
}

inline std::string StateBytes(std::uint16_t word)
{
    return std::string{static_cast<char>(word >> 8), static_cast<char>(word & 0xFF)};
}

// The connection list as the interface builds it from a full-list payload.
inline bool ApplyUserControl(CUsersListCtrl& list, const std::string& payload)
{
    return list.ParseUserControl(Bytes(payload), payload.size());
}

inline std::string KickOrBan(std::uint8_t operation, std::int32_t id)
{
    return std::string(1, static_cast<char>(operation)) + LE32Bytes(static_cast<std::uint32_t>(id));
}

// Stops the stand-in and checks that it ended well: exit status 0 and no sanitizer report.
inline void ExpectCleanExit(StandinProcess& standin)
{
    EXPECT_EQ(standin.Stop(), 0);
    const std::string err = standin.ErrorOutput();
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
    EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
}
