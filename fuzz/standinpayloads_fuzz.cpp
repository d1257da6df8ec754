// Command payloads an interface may send the stand-in: settings and accounts blocks, and state
// words. A block the stand-in takes must come back as a block it takes again unchanged; a
// refused block changes nothing; any sequence of state words leaves a state the server can report.
#include "OnlineState.h"
#include "ServerData.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

void checkSettings(std::string_view block)
{
    ServerData data = ServerData::Defaults();
    const std::string before = data.SettingsBlock();
    std::optional<std::string> newPassword;
    if (!data.StoreSettingsBlock(block, newPassword)) {
        if (data.SettingsBlock() != before) {
            std::abort();
        }
        return;
    }
    const std::string stored = data.SettingsBlock();
    std::optional<std::string> again;
    if (!data.StoreSettingsBlock(stored, again) || data.SettingsBlock() != stored) {
        std::abort();
    }
}

void checkAccounts(std::string_view block)
{
    ServerData data = ServerData::Defaults();
    const std::string before = data.AccountsBlock();
    if (!data.StoreAccountsBlock(block)) {
        if (data.AccountsBlock() != before) {
            std::abort();
        }
        return;
    }
    const std::string stored = data.AccountsBlock();
    if (!data.StoreAccountsBlock(stored) || data.AccountsBlock() != stored) {
        std::abort();
    }
}

void checkStates(std::string_view words)
{
    OnlineState state;
    for (std::size_t i = 0; i + 3 < words.size(); i += 4) {
        const auto word = static_cast<std::uint16_t>((static_cast<unsigned char>(words[i]) << 8) |
                                                     static_cast<unsigned char>(words[i + 1]));
        (void)state.Request(word);
        (void)state.Settle(static_cast<unsigned char>(words[i + 2]),
                           static_cast<unsigned char>(words[i + 3]));
        // Only the five known bits, and "going offline" only while still active.
        const std::uint16_t known = OnlineState::kActive | OnlineState::kOfflineNow |
                                    OnlineState::kOfflineNoUsers | OnlineState::kOfflineNoTransfers |
                                    OnlineState::kLocked;
        const std::uint16_t pending = OnlineState::kOfflineNoUsers | OnlineState::kOfflineNoTransfers;
        if ((state.Word() & ~known) != 0 ||
            ((state.Word() & pending) && !(state.Word() & OnlineState::kActive))) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string_view payload(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0:
        checkSettings(payload);
        break;
    case 1:
        checkAccounts(payload);
        break;
    default:
        checkStates(payload);
        break;
    }
    return 0;
}
