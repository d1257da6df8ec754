// Reads arbitrary bytes as an accounts block; whatever reads must build again, and the built
// block must read back to the same bytes.
#include "accounts/AccountsBlock.h"
#include "local/AddressFilter.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Regular-expression filters never reach the network here.
    static const bool offline = [] {
        SetHostNameLookup([](std::uint32_t) { return std::optional<std::string>("fuzz.example"); });
        return true;
    }();
    (void)offline;

    std::vector<t_group> groups;
    std::vector<t_user> users;
    const bool parsed = ParseAccountsBlock(data, size, groups, users);
    // The export's record-by-record walk sees the same records and the same fault.
    std::size_t visitedGroups = 0;
    std::size_t visitedUsers = 0;
    const bool walked = ForEachAccountRecord(
        data, size,
        [&](const t_group& group) {
            if (visitedGroups >= groups.size() || group.groupName != groups[visitedGroups].groupName) {
                std::abort();
            }
            return ++visitedGroups != 0;
        },
        [&](const t_user& user) {
            if (visitedUsers >= users.size() || user.userName != users[visitedUsers].userName) {
                std::abort();
            }
            return ++visitedUsers != 0;
        });
    if (walked != parsed || visitedGroups != groups.size() || visitedUsers != users.size()) {
        std::abort();
    }
    if (!parsed) {
        return 0;
    }
    std::vector<std::uint8_t> first;
    // Text read in the fallback code page grows in UTF-8 and may no longer fit a count.
    if (!BuildAccountsBlock(groups, users, first)) {
        return 0;
    }
    if (first.size() != AccountsBlockSize(groups, users)) {
        std::abort();
    }
    for (const t_user& user : users) {
        (void)user.IsAddressAllowed(0x7F000001);
        (void)user.CurrentSpeedLimitAt(kDownload, t_ruletime{});
    }
    std::vector<t_group> groups2;
    std::vector<t_user> users2;
    if (!ParseAccountsBlock(first.data(), first.size(), groups2, users2)) {
        std::abort();
    }
    std::vector<std::uint8_t> second;
    if (!BuildAccountsBlock(groups2, users2, second) || second != first) {
        std::abort();
    }
    return 0;
}
