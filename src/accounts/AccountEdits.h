#pragma once
// The rules the users and groups dialogs apply to their records, free of any window: how names
// compare, where a name goes in a sorted list, what a new or copied account holds, and how
// renaming or removing a group reaches its users.

#include "accounts/AccountNameOrder.h"
#include "accounts/Group.h"
#include "accounts/GroupNameIndex.h"
#include "accounts/User.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Whether `name` equals one of `names`, skipping the entry at `skip` (the one being renamed;
// pass npos to compare with every entry).
bool IsAccountNameTaken(const std::vector<std::string>& names, std::string_view name,
                        std::size_t skip = std::string::npos);

// Where `name` goes in `sortedNames` (kept in AccountNameLess order): after every entry that
// does not sort after it.
std::size_t SortedInsertPosition(const std::vector<std::string>& sortedNames, std::string_view name);
// The group names in AccountNameLess order (equal names keep the groups' order).
std::vector<std::string> SortedGroupNames(const std::vector<t_group>& groups);

// A new user; with a group, the values a user may take from its group are "as the group".
t_user NewUserAccount(const std::string& name, const std::string& groupName);
// A copy of a user under a new name: its limits, password and folders only; everything else
// starts as for a new user without a group.
t_user CopyUserAccount(const t_user& source, const std::string& name);
// A new group, and a complete copy of a group under a new name.
t_group NewGroupAccount(const std::string& name);
t_group CopyGroupAccount(const t_group& source, const std::string& name);

// The users whose group is groups[index], as CGroupNameIndex resolves each user's group name.
// Renaming or removing a group reaches these users only.
std::vector<bool> UsersOfGroup(const std::vector<t_user>& users, const std::vector<std::string>& groupNames,
                               std::size_t index);
bool IsGroupInUse(const std::vector<t_user>& users, const std::vector<t_group>& groups, std::size_t index);
// After groups[index] was renamed from `oldName`: its users move to the new name.
void RenameGroupInUsers(std::vector<t_user>& users, const std::vector<t_group>& groups, std::size_t index,
                        const std::string& oldName);
// Removing a group that users belong to: either its users are deleted (the others keep their
// order) or they move to `newGroup` ("" for none), keeping every other value.
void DeleteUsersOfGroup(std::vector<t_user>& users, const std::vector<t_group>& groups, std::size_t index);
void AssignUsersOfGroup(std::vector<t_user>& users, const std::vector<t_group>& groups, std::size_t index,
                        const std::string& newGroup);
