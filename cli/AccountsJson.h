#pragma once
// One account as a JSON object on one line, for `users show --json` and `groups show --json`:
// the same fields as the text form, under the same names. Rules are their 13-byte wire form in
// hexadecimal, with the text the interface shows for them.

#include "accounts/Group.h"
#include "accounts/User.h"

#include <string>

std::string WriteGroupJson(const t_group& group);
std::string WriteUserJson(const t_user& user);
