#pragma once
// The order of the connection list's rows under each sort choice.

#include "views/Connection.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

// The key an account or address text sorts by: its collation key, whose byte order is the order
// the account dialogs sort names in (the user's collation, letter case ignored). This is the one
// place that decides how names and addresses sort.
std::string ConnectionSortKey(std::string_view text);

// The key a connection is listed under for a sort column (0 ID, 1 account, 2 address): the
// sort key of its account text or address, empty for the ID.
std::string ConnectionSortKeyFor(const t_connection& connection, int column);

// The first eight bytes of a sort key, big-endian and zero-padded: a shorter key still sorts
// first, and keys whose prefixes differ sort as their prefixes.
std::uint64_t SortKeyPrefix(const std::string* key);

// One copy of each distinct sort key, shared by the connections listed under it, so that rows
// with equal keys (all sessions not yet logged in, many sessions of one account) are told apart
// by comparing two pointers instead of two strings.
class CSortKeys
{
public:
    std::shared_ptr<const std::string> Intern(std::string key);

private:
    std::unordered_map<std::string, std::weak_ptr<const std::string>> m_keys;
    std::size_t m_sweepAt = 64; // keys no connection holds any more are dropped past this size
};

// One row of the sorted list. What the order compares sits in the row itself, so a search
// through a large list reads the tree and never the connections: on large lists that is the
// difference between a cache hit and a miss per step.
struct t_rowentry
{
    // SortKeyPrefix of the connection's sort key; the ID, offset to unsigned, when the list is
    // sorted by ID.
    std::uint64_t prefix = 0;
    const std::string* key = nullptr; // the interned sort key; null when sorted by ID
    std::int32_t id = 0;
    const t_connection* connection = nullptr;
};

// The display order for a sort column and direction (0 ascending, 1 descending): the column's
// key, then the connection ID, both in the direction. A strict total order, as the row index
// needs.
struct t_connectionorder
{
    int column = 0;
    int direction = 0;

    // The row entry of a connection under this order, from its current sort key.
    t_rowentry EntryOf(const t_connection* connection) const;
    // The entry a connection with this key, its SortKeyPrefix and ID would have.
    t_rowentry EntryFor(const std::string* key, std::uint64_t keyPrefix, std::int32_t id,
                        const t_connection* connection) const;
    bool operator()(const t_rowentry& a, const t_rowentry& b) const;
};
