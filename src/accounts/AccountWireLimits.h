#pragma once
// What one accounts block can carry: every string at most 65535 bytes of UTF-8 and every list
// at most 65535 entries, each behind its 16-bit count. The pages check their fields against
// these limits, and a dialog whose records still do not fit names the first one that does not.

#include "accounts/Group.h"
#include "accounts/User.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

bool FitsWireText(std::string_view text);
bool FitsWireCount(std::size_t count);

// "无法发送" messages for a field the block cannot carry (UTF-8).
std::string TooLongTextMessage();
std::string TooManyEntriesMessage();

// Why BuildAccountsBlock would fail for these records, in words for the status log (the first
// account or count that does not fit); "" when the block can be built.
std::string AccountsBlockProblem(const std::vector<t_group>& groups, const std::vector<t_user>& users);
