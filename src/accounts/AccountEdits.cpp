/*
 * Checks and orders account names, builds new and copied accounts, and carries group changes over
 * to the users. A user refers to its group by name, so the edits first work out the members with
 * UsersOfGroup and then change the users. That result is matched to the users by position and is
 * stale once the user list changes. The group list itself is left to the caller.
 */
#include "accounts/AccountEdits.h"

#include <algorithm>
#include <utility>

// Case does not make a name different. `skip` leaves out the entry being renamed, so it may keep
// its name or change only its case; an index past the end checks all names.
bool IsAccountNameTaken(const std::vector<std::string>& names, std::string_view name, std::size_t skip)
{
    const std::string lower = LowerAccountName(name);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != skip && LowerAccountName(names[i]) == lower) {
            return true;
        }
    }
    return false;
}

// The names must already be in AccountNameLess order. An equal name goes after those present, and
// a name beyond all others yields the list's size.
std::size_t SortedInsertPosition(const std::vector<std::string>& sortedNames, std::string_view name)
{
    const auto it = std::upper_bound(
        sortedNames.begin(), sortedNames.end(), name,
        [](std::string_view value, const std::string& entry) { return AccountNameLess(value, entry); });
    return static_cast<std::size_t>(it - sortedNames.begin());
}

std::vector<std::string> SortedGroupNames(const std::vector<t_group>& groups)
{
    // The views point into `groups`, which stays unchanged here; the result holds copies.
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

// With a group the override fields start at 2 instead of 0. accessEnabled is set only in that case
// and otherwise keeps the default of t_user.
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
        user.ignoreServerUserLimit = 0;
        user.ignoreServerSpeedLimit[kDownload] = 0;
        user.ignoreServerSpeedLimit[kUpload] = 0;
        user.requireTls = 0;
    }
    return user;
}

// Starts from a fresh t_user and takes over only the fields below; the others keep their defaults.
// CopyGroupAccount, in contrast, copies the whole record.
t_user CopyUserAccount(const t_user& source, const std::string& name)
{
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

namespace {

std::vector<std::string> NamesOf(const std::vector<t_group>& groups)
{
    std::vector<std::string> names;
    names.reserve(groups.size());
    for (const t_group& group : groups) {
        names.push_back(group.groupName);
    }
    return names;
}

void MoveUsersOf(std::vector<t_user>& users, const std::vector<bool>& members, const std::string& newGroup)
{
    for (std::size_t i = 0; i < users.size(); ++i) {
        if (members[i]) {
            users[i].groupName = newGroup;
        }
    }
}

} // namespace

// Names are resolved through one index over all groups, so a user counts as a member only if the
// lookup of its group name gives exactly this position.
std::vector<bool> UsersOfGroup(const std::vector<t_user>& users, const std::vector<std::string>& groupNames,
                               std::size_t index)
{
    const CGroupNameIndex named(groupNames);
    std::vector<bool> members(users.size(), false);
    for (std::size_t i = 0; i < users.size(); ++i) {
        members[i] = named.Find(users[i].groupName) == index;
    }
    return members;
}

bool IsGroupInUse(const std::vector<t_user>& users, const std::vector<t_group>& groups, std::size_t index)
{
    const std::vector<bool> members = UsersOfGroup(users, NamesOf(groups), index);
    return std::find(members.begin(), members.end(), true) != members.end();
}

// Expects `groups` to hold the new name already while the users still carry the old one. The old
// name is put back into a copy of the names to find the members: with groups A and C, index 1 and
// old name B, the lookup runs on A and B, and users of B move to C. A bad index throws before any
// user is changed.
void RenameGroupInUsers(std::vector<t_user>& users, const std::vector<t_group>& groups, std::size_t index,
                        const std::string& oldName)
{
    std::vector<std::string> before = NamesOf(groups);
    const std::string newName = std::exchange(before.at(index), oldName);
    MoveUsersOf(users, UsersOfGroup(users, before, index), newName);
}

// Closes the gaps in place and keeps the order of the remaining users: if the second of three is a
// member, the third moves to position 1 and the list shrinks to two.
void DeleteUsersOfGroup(std::vector<t_user>& users, const std::vector<t_group>& groups, std::size_t index)
{
    const std::vector<bool> members = UsersOfGroup(users, NamesOf(groups), index);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < users.size(); ++i) {
        if (!members[i]) {
            if (kept != i) {
                // Skipped while nothing has been removed, so that a user is never moved onto
                // itself.
                users[kept] = std::move(users[i]);
            }
            ++kept;
        }
    }
    users.resize(kept);
}

// Members are found by the group's present name, so this has to run before the group is taken out
// of `groups`.
void AssignUsersOfGroup(std::vector<t_user>& users, const std::vector<t_group>& groups, std::size_t index,
                        const std::string& newGroup)
{
    MoveUsersOf(users, UsersOfGroup(users, NamesOf(groups), index), newGroup);
}
