#include "accounts/AccountsDiff.h"

#include <map>

namespace {

// A record's wire form: what the server gets, without the in-memory group link.
std::vector<std::uint8_t> WireForm(const t_group& record)
{
    std::vector<std::uint8_t> bytes(record.EncodedSize());
    if (record.Encode(bytes.data()) == nullptr) {
        bytes.clear();
    }
    return bytes;
}

template <typename Record, typename Name, typename Changed>
void Compare(const std::vector<Record>& before, const std::vector<Record>& after, Name name,
             std::vector<std::string>& added, std::vector<std::string>& removed,
             std::vector<std::string>& changed, Changed onChanged)
{
    std::map<std::string, const Record*> old;
    for (const Record& record : before) {
        old.emplace(name(record), &record);
    }
    std::map<std::string, const Record*> now;
    for (const Record& record : after) {
        now.emplace(name(record), &record);
    }
    for (const auto& [key, record] : now) {
        const auto found = old.find(key);
        if (found == old.end()) {
            added.push_back(key);
        } else if (WireForm(*found->second) != WireForm(*record)) {
            changed.push_back(key);
            onChanged(*found->second, *record);
        }
    }
    for (const auto& [key, record] : old) {
        if (now.find(key) == now.end()) {
            removed.push_back(key);
        }
    }
}

} // namespace

bool t_accountsdiff::Empty() const
{
    return addedGroups.empty() && removedGroups.empty() && changedGroups.empty() && addedUsers.empty() &&
           removedUsers.empty() && changedUsers.empty();
}

bool t_accountsdiff::NeedsConfirmation() const
{
    return !removedGroups.empty() || !removedUsers.empty() || !changedPasswords.empty();
}

t_accountsdiff DiffAccounts(const std::vector<t_group>& groupsBefore, const std::vector<t_user>& usersBefore,
                            const std::vector<t_group>& groupsAfter, const std::vector<t_user>& usersAfter)
{
    t_accountsdiff diff;
    Compare(
        groupsBefore, groupsAfter, [](const t_group& g) { return g.groupName; }, diff.addedGroups,
        diff.removedGroups, diff.changedGroups, [](const t_group&, const t_group&) {});
    Compare(
        usersBefore, usersAfter, [](const t_user& u) { return u.userName; }, diff.addedUsers,
        diff.removedUsers, diff.changedUsers,
        [&diff](const t_user& a, const t_user& b) {
            if (a.password != b.password) {
                diff.changedPasswords.push_back(b.userName);
            }
        });
    return diff;
}
