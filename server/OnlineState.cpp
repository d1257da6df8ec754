/*
 * Reduces a requested state word to a consistent one and later completes a pending shutdown:
 * Request stores the waiting bit that Settle tests against the current counts.
 */
#include "OnlineState.h"

bool OnlineState::Request(std::uint16_t requested)
{
    requested &= kActive | kOfflineNow | kOfflineNoUsers | kOfflineNoTransfers | kLocked;
    const std::uint16_t lock = requested & kLocked;
    if ((requested & kOfflineNow) || !(requested & kActive)) {
        // Offline at once: everybody goes, the lock stays as asked.
        m_word = lock;
        return true;
    }
    // With both waiting bits set, the one for transfers wins: 0x1D is stored as 0x19.
    if (requested & kOfflineNoTransfers) {
        m_word = kActive | kOfflineNoTransfers | lock;
    } else if (requested & kOfflineNoUsers) {
        m_word = kActive | kOfflineNoUsers | lock;
    } else {
        m_word = kActive | lock;
    }
    return false;
}

bool OnlineState::Settle(std::size_t sessions, std::size_t transfers)
{
    if ((m_word & kOfflineNoUsers) && sessions == 0) {
        m_word &= kLocked;
        return false;
    }
    if ((m_word & kOfflineNoTransfers) && transfers == 0) {
        // Only the lock survives, so 0x19 becomes 0x10.
        m_word &= kLocked;
        return sessions > 0;
    }
    return false;
}
