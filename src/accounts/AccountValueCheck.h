#pragma once
// Whether the numbers of an account record could have come from the account pages: tri-states
// 0 to 2, speed limit modes 0 to 3, a fixed limit that fits the wire's 16 bits, folder rights
// 0 or 1. Imports pass every record through this; the pages' own checks (connection limits,
// folders) run after it.

#include "accounts/Group.h"

#include <optional>
#include <string>

// The first field that holds what no page stores, with why (UTF-8); nullopt when none does.
std::optional<std::string> AccountValueProblem(const t_group& record);
