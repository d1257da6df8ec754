#pragma once
// The accounts block exchanged with the server: every group, then every user. The users and the
// groups dialog both read and write the whole block, so neither loses the other's records.

#include "accounts/Group.h"
#include "accounts/User.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends the block's groups and users to the sequences. False when the block is malformed; the
// records read before the fault stay appended, and the caller discards them. Bytes after the
// last user are ignored.
bool ParseAccountsBlock(const std::uint8_t* data, std::size_t length, std::vector<t_group>& groups,
                        std::vector<t_user>& users);

// The exact size of the block BuildAccountsBlock writes.
std::size_t AccountsBlockSize(const std::vector<t_group>& groups, const std::vector<t_user>& users);

// Writes the block into `block`, sized exactly. False (and `block` empty) when there are more
// than 65535 groups or users, a record does not fit its 16-bit counts, or the whole block is
// longer than one message carries.
bool BuildAccountsBlock(const std::vector<t_group>& groups, const std::vector<t_user>& users,
                        std::vector<std::uint8_t>& block);
