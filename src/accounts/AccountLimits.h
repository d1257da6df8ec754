#pragma once
// Rules of the account general pages that need no window: the connection limit fields and the
// group a user's stored group name selects.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::int64_t kMaxConnectionLimit = 999999999;

// A limit field's text read as its leading decimal number (blanks and a sign allowed before the
// digits); 0 when there are no digits. Saturates far outside the int range instead of overflowing.
std::int64_t ReadLimitText(std::string_view text);

enum class LimitCheck { Ok, MaxConnections, PerAddress };
LimitCheck CheckConnectionLimits(std::int64_t maxConnections, std::int64_t perAddress);
// The message for a failed check (UTF-8), empty for Ok.
std::string LimitCheckMessage(LimitCheck result);

// Shown when the password box is ticked with nothing typed.
std::string EmptyPasswordMessage();

// How a stored tri-state value shows in its check box. With "as the group" available, 2 shows as
// the indeterminate state; otherwise, and for values outside 0..2, the box shows what the server
// applies to an account without a group, so storing the box back keeps the account's meaning.
enum class TriStateKind {
    IgnoreUserLimit, // anything but 0 means yes
    YesOnlyIfOne,    // accessEnabled, requireTls: only 1 means yes
};
int ShownTriState(int stored, bool asGroupAvailable, TriStateKind kind);

// The entry the group box shows for a stored group name: the group it names (CGroupNameIndex),
// else the first name that begins with it in lower case; -1 when none does or groupName is
// empty. Only what it shows: the stored name goes back unchanged unless another is chosen.
int FindGroupChoice(const std::vector<std::string>& names, std::string_view groupName);
