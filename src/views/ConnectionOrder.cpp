#include "views/ConnectionOrder.h"

#include "accounts/AccountNameOrder.h"
#include "views/UsersListColumns.h"

#include <algorithm>
#include <utility>

int CompareConnectionTexts(const std::string& a, const std::string& b)
{
    // Accounts and addresses sort as the account dialogs sort names: by the user's collation,
    // letter case ignored.
    return CollateAccountTexts(a, b);
}

bool t_connectionorder::operator()(const t_connection* a, const t_connection* b) const
{
    if (direction == 1) {
        std::swap(a, b);
    }
    int order = 0;
    if (column == kColumnAccount) {
        order = CompareConnectionTexts(a->accountText, b->accountText);
    } else if (column == kColumnAddress) {
        order = CompareConnectionTexts(a->address, b->address);
    }
    return order != 0 ? order < 0 : a->id < b->id;
}
