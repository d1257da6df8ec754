#pragma once
// Columns of the connection list, left to right.

#include "platform/Translate.h"

enum UsersListColumn : int {
    kColumnId = 0,
    kColumnAccount = 1,
    kColumnAddress = 2,
    kColumnTransfer = 3,
    kColumnProgress = 4,
    kColumnSpeed = 5,
    kColumnCount = 6,
};

struct t_userslistcolumn
{
    const char* header;
    bool alignRight;
    int width; // pixels at the platform's default font
};

inline constexpr t_userslistcolumn kUsersListColumns[kColumnCount] = {
    {"ID", true, 75},
    {MarkedText("帐户"), false, 150},
    {"IP", true, 100},
    {MarkedText("传输"), false, 250},
    {MarkedText("进度"), true, 150},
    {MarkedText("速度"), false, 80},
};
