/*
 * Edits users and groups as plain records and keeps no state of its own. Two relations between
 * names are at work: folded equality decides whether they mean the same account, and collation
 * order decides where a name stands in a list. Users are tied to a group by its name, so a change
 * to a group needs a pass over the users too.
 */
#include "accounts/AccountEdits.h"

#include <algorithm>

bool IsAccountNameTaken(const std::vector<std::string>& names, std::string_view name, std::size_t skip)
{
    const std::string folded = FoldAccountName(name);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Without the skip, an entry being renamed from "bob" to "Bob" would clash with itself.
        if (i != skip && FoldAccountName(names[i]) == folded) {
            return true;
        }
    }
    return false;
}

std::size_t SortedInsertPosition(const std::vector<std::string>& sortedNames, std::string_view name)
{
    // This is a binary search, so the position means nothing unless the list is already sorted by
    // AccountNameLess.
    const auto it = std::upper_bound(
        sortedNames.begin(), sortedNames.end(), name,
        [](std::string_view value, const std::string& entry) { return AccountNameLess(value, entry); });
    return static_cast<std::size_t>(it - sortedNames.begin());
}

std::vector<std::string> SortedGroupNames(const std::vector<t_group>& groups)
{
    // The views point into `groups`; the names are copied only once their order is known.
    std::vector<std::string_view> unsorted;
    unsorted.reserve(groups.size());
    for (const t_group& group : groups) {
        unsorted.push_back(group.groupName);
    }
    std::vector<std::string> names;
    names.reserve(groups.size());
    for (std::size_t index : AccountSortOrder(unsorted)) {
        names.emplace_back(unsorted[index]);
    }
    return names;
}

t_user NewUserAccount(const std::string& name, const std::string& groupName)
{
    t_user user;
    user.userName = name;
    user.maxConnections = 0;
    user.maxConnectionsPerAddress = 0;
    if (!groupName.empty()) {
        user.groupName = groupName;
        user.ignoreServerUserLimit = 2;
        user.ignoreServerSpeedLimit[kDownload] = 2;
        user.ignoreServerSpeedLimit[kUpload] = 2;
        user.accessEnabled = 2;
        user.requireTls = 2;
    } else {
        // accessEnabled is not set in this branch and keeps the default that t_user gives it.
        user.ignoreServerUserLimit = 0;
        user.ignoreServerSpeedLimit[kDownload] = 0;
        user.ignoreServerSpeedLimit[kUpload] = 0;
        user.requireTls = 0;
    }
    return user;
}

t_user CopyUserAccount(const t_user& source, const std::string& name)
{
    // The copy starts from a fresh record, so a field not assigned below, such as the group name,
    // keeps its default.
    t_user user;
    user.userName = name;
    user.ignoreServerUserLimit = source.ignoreServerUserLimit;
    user.maxConnectionsPerAddress = source.maxConnectionsPerAddress;
    user.maxConnections = source.maxConnections;
    user.password = source.password;
    user.folders = source.folders;
    return user;
}

t_group NewGroupAccount(const std::string& name)
{
    t_group group;
    group.groupName = name;
    group.ignoreServerUserLimit = 0;
    group.maxConnections = 0;
    group.maxConnectionsPerAddress = 0;
    group.requireTls = 0;
    return group;
}

t_group CopyGroupAccount(const t_group& source, const std::string& name)
{
    t_group group = source;
    group.groupName = name;
    return group;
}

// `oldName` must not view a groupName inside `users`: the first assignment would change the text
// that later users are compared with. An empty `oldName` matches the users without a group.
void RenameGroupInUsers(std::vector<t_user>& users, std::string_view oldName, const std::string& newName)
{
    for (t_user& user : users) {
        if (AccountNamesEqual(user.groupName, oldName)) {
            user.groupName = newName;
        }
    }
}

bool IsGroupInUse(const std::vector<t_user>& users, std::string_view groupName)
{
    return std::any_of(users.begin(), users.end(),
                       [&](const t_user& user) { return AccountNamesEqual(user.groupName, groupName); });
}

void DeleteUsersOfGroup(std::vector<t_user>& users, std::string_view groupName)
{
    // The kept users move down to fill the gaps, so record indexes held elsewhere, as in
    // CAccountLines, no longer match afterwards.
    users.erase(
        std::remove_if(users.begin(), users.end(),
                       [&](const t_user& user) { return AccountNamesEqual(user.groupName, groupName); }),
        users.end());
}

void AssignUsersOfGroup(std::vector<t_user>& users, std::string_view groupName, const std::string& newGroup)
{
    RenameGroupInUsers(users, groupName, newGroup);
}
