#pragma once
// The server state word and what its bits mean for the simulated sessions.
//   0x01 active, 0x02 going offline now, 0x04 going offline once the users have left,
//   0x08 going offline once the transfers have finished, 0x10 locked (no new connections).

#include "protocol/AdminProtocol.h"

#include <cstddef>
#include <cstdint>

class OnlineState
{
public:
    enum : std::uint16_t {
        kActive = ServerStateBit::Active,
        kOfflineNow = ServerStateBit::OfflineNow,
        kOfflineNoUsers = ServerStateBit::OfflineAfterUsers,
        kOfflineNoTransfers = ServerStateBit::OfflineAfterTransfers,
        kLocked = ServerStateBit::Locked
    };

    std::uint16_t Word() const { return m_word; }

    // Takes a requested word. True when every session must be disconnected now.
    bool Request(std::uint16_t requested);
    // Checks whether a pending "going offline" has come true. True when the sessions left must be
    // disconnected now; the word has then changed.
    bool Settle(std::size_t sessions, std::size_t transfers);

    bool AcceptsConnections() const { return m_word == kActive; }
    bool StartsTransfers() const
    {
        return (m_word & kActive) && !(m_word & (kOfflineNow | kOfflineNoTransfers));
    }

private:
    std::uint16_t m_word = kActive;
};
