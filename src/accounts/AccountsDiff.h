#pragma once
// What replacing the server's accounts with others would change, by name, so that a front end
// can show it and ask before it removes accounts or changes passwords.

#include "accounts/User.h"

#include <string>
#include <vector>

struct t_accountsdiff
{
    std::vector<std::string> addedGroups, removedGroups, changedGroups;
    std::vector<std::string> addedUsers, removedUsers, changedUsers;
    std::vector<std::string> changedPasswords; // users kept whose password changes

    bool Empty() const;
    // Removing an account, or changing a password, cannot be undone from here.
    bool NeedsConfirmation() const;
};

// Names compare byte for byte: the server's own names. Each list is in name order.
t_accountsdiff DiffAccounts(const std::vector<t_group>& groupsBefore, const std::vector<t_user>& usersBefore,
                            const std::vector<t_group>& groupsAfter, const std::vector<t_user>& usersAfter);
