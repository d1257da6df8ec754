#pragma once
// The accounts block exchanged with the server: every group, then every user. The users and the
// groups dialog both read and write the whole block, so neither loses the other's records.

#include "accounts/Group.h"
#include "accounts/User.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Appends the block's groups and users to the sequences. False when the block is malformed; the
// records read before the fault stay appended, and the caller discards them. Bytes after the
// last user are ignored.
bool ParseAccountsBlock(const std::uint8_t* data, std::size_t length, std::vector<t_group>& groups,
                        std::vector<t_user>& users);

// Decodes the block one record at a time, each handed to its visitor before the next is read, so
// that memory does not grow with the block (an export of 65,535 users). False when the block is
// malformed (the visitors have seen the records before the fault) or a visitor returned false.
bool ForEachAccountRecord(const std::uint8_t* data, std::size_t length,
                          const std::function<bool(const t_group&)>& onGroup,
                          const std::function<bool(const t_user&)>& onUser);

// The exact size of the block BuildAccountsBlock writes.
std::size_t AccountsBlockSize(const std::vector<t_group>& groups, const std::vector<t_user>& users);

// Writes the block into `block`, sized exactly. False (and `block` empty) when there are more
// than 65535 groups or users, a record does not fit its 16-bit counts, or the whole block is
// longer than one message carries.
bool BuildAccountsBlock(const std::vector<t_group>& groups, const std::vector<t_user>& users,
                        std::vector<std::uint8_t>& block);
