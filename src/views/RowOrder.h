#pragma once
// The connection list's rows: the connections kept sorted in an order-statistic tree, so that
// the row of a connection and the connection of a row are both found in O(log n), and an
// insert or a removal costs O(log n) without renumbering the rows after it.

#include "views/ConnectionOrder.h"

#include <cstddef>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

class CRowOrder
{
public:
    explicit CRowOrder(t_connectionorder order = {}) : m_rows(order) {}

    const t_connectionorder& Order() const { return m_rows.get_cmp_fn(); }
    std::size_t Size() const { return m_rows.size(); }
    bool Empty() const { return m_rows.empty(); }

    // The row the connection has, or would have if it were listed with its current key.
    std::size_t RankOf(const t_connection* connection) const { return m_rows.order_of_key(connection); }
    // Null beyond the last row.
    const t_connection* At(std::size_t row) const
    {
        return row < m_rows.size() ? *m_rows.find_by_order(row) : nullptr;
    }

    // A listed connection's sort key must not change between its Insert and its Erase.
    void Insert(const t_connection* connection) { m_rows.insert(connection); }
    void Erase(const t_connection* connection) { m_rows.erase(connection); }
    void Clear() { m_rows.clear(); }
    // Exchanges rows and order with another index (a new sort is built aside, then swapped in).
    void Swap(CRowOrder& other) { m_rows.swap(other.m_rows); }

    // Every connection in row order.
    template <typename Visit> void ForEach(Visit&& visit) const
    {
        std::size_t row = 0;
        for (const t_connection* connection : m_rows) {
            visit(row++, connection);
        }
    }

private:
    using Tree = __gnu_pbds::tree<const t_connection*, __gnu_pbds::null_type, t_connectionorder,
                                  __gnu_pbds::rb_tree_tag, __gnu_pbds::tree_order_statistics_node_update>;
    Tree m_rows;
};
