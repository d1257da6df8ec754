#include "views/ConnectionOrder.h"

#include "views/UsersListColumns.h"

#include <algorithm>
#include <utility>

int CompareConnectionTexts(const std::string& a, const std::string& b)
{
    // Byte-wise with ASCII letters folded to lower case; other bytes (UTF-8 included) compare
    // by value.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z') {
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        }
        if (cb >= 'A' && cb <= 'Z') {
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        }
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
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
