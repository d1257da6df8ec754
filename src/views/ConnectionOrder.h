#pragma once
// The order of the connection list's rows under each sort choice.

#include "views/Connection.h"

#include <string>

// Compares two account or address texts for sorting: <0, 0 or >0. This is the one place that
// decides how names and addresses sort.
int CompareConnectionTexts(const std::string& a, const std::string& b);

// The display order for a sort column (0 ID, 1 account, 2 address) and direction (0 ascending,
// 1 descending): the column's key, then the connection ID, both in the direction. A strict
// total order, as the row index needs.
struct t_connectionorder
{
    int column = 0;
    int direction = 0;

    bool operator()(const t_connection* a, const t_connection* b) const;
};
