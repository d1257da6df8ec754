#pragma once
// Columns of the connection list view: the list's own six, then the time columns the view adds.

#include "platform/Translate.h"
#include "views/UsersListColumns.h"

enum UsersViewColumn : int {
    kColumnTimeLeft = kColumnCount,
    kColumnLoginTime,
    kColumnDuration,
    kViewColumnCount,
};

struct t_usersviewcolumn
{
    t_userslistcolumn list;
    bool hiddenByDefault;
};

inline constexpr t_usersviewcolumn kUsersViewColumns[kViewColumnCount] = {
    {kUsersListColumns[0], false},
    {kUsersListColumns[1], false},
    {kUsersListColumns[2], false},
    {kUsersListColumns[3], false},
    {kUsersListColumns[4], false},
    {kUsersListColumns[5], false},
    {{MarkedText("剩余时间"), true, 80}, false},
    {{MarkedText("登录时间"), false, 140}, true},
    {{MarkedText("持续时间"), true, 80}, true},
};
