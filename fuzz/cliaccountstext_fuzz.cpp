// Accounts import files of any content: reading ends without a fault and within what one block
// carries, and accounts that read write out to a text that reads back to the same accounts.
#include "AccountsText.h"
#include "accounts/WireString.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<t_group> groups;
    std::vector<t_user> users;
    std::string error;
    if (!ReadAccountsText(text, groups, users, error)) {
        if (error.empty() || !groups.empty() || !users.empty()) {
            std::abort();
        }
        return 0;
    }
    if (groups.size() > wire::kMaxCount || users.size() > wire::kMaxCount) {
        std::abort();
    }
    const std::string written = WriteAccountsText(groups, users, "");
    std::vector<t_group> groupsAgain;
    std::vector<t_user> usersAgain;
    if (!ReadAccountsText(written, groupsAgain, usersAgain, error) ||
        WriteAccountsText(groupsAgain, usersAgain, "") != written) {
        std::abort();
    }
    return 0;
}
