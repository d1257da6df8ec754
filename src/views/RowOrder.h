#pragma once
// The connection list's rows: the connections kept sorted in a counted B+ tree, so that
// the row of a connection and the connection of a row are both found in O(log n), and an
// insert or a removal costs O(log n) without renumbering the rows after it. Each connection is
// placed by its sort key (t_connection::sortKey) as it was when inserted.

#include "views/ConnectionOrder.h"
#include "views/CountedBTree.h"

#include <cstddef>
#include <vector>

class CRowOrder
{
public:
    explicit CRowOrder(t_connectionorder order = {}) : m_rows(order) {}

    const t_connectionorder& Order() const { return m_rows.Order(); }
    std::size_t Size() const { return m_rows.Size(); }
    bool Empty() const { return m_rows.Empty(); }

    // The row the connection has, or would have if it were listed with its current key.
    std::size_t RankOf(const t_connection* connection) const { return RankOf(Order().EntryOf(connection)); }
    std::size_t RankOf(const t_rowentry& entry) const { return m_rows.Rank(entry); }
    // Null beyond the last row.
    const t_connection* At(std::size_t row) const
    {
        const t_rowentry* entry = m_rows.At(row);
        return entry != nullptr ? entry->connection : nullptr;
    }

    // A listed connection's sort key must not change between its Insert and its Erase.
    void Insert(const t_connection* connection) { m_rows.Insert(Order().EntryOf(connection)); }
    void Erase(const t_connection* connection) { m_rows.Erase(Order().EntryOf(connection)); }
    // Fills the index from entries already in its order and distinct, in O(n).
    void AssignSorted(const std::vector<t_rowentry>& sorted) { m_rows.AssignSorted(sorted); }
    void Clear() { m_rows.Clear(); }
    // Exchanges rows and order with another index (a new sort is built aside, then swapped in).
    void Swap(CRowOrder& other) { m_rows.Swap(other.m_rows); }

    // Every connection in row order.
    template <typename Visit> void ForEach(Visit&& visit) const
    {
        m_rows.ForEach([&](std::size_t row, const t_rowentry& entry) { visit(row, entry.connection); });
    }

private:
    CCountedBTree<t_rowentry, t_connectionorder> m_rows;
};
