/*
 * Presents the session table either unchanged or reduced to the rows the filter accepts. While
 * filtering() is true, m_shown holds the accepted source row numbers in ascending order, and a
 * proxy row is a position in it; otherwise rows map one to one and source signals are passed on as
 * they are. Inserted, removed and moved source rows are handled in place by renumbering m_shown
 * and showing or hiding single rows. A reset, a layout change or a new filter text rebuilds it,
 * with beginLayout and endLayout carrying persistent indexes over the last two.
 */
#include "views/ui/UsersListFilterModel.h"

#include "views/UsersListCtrl.h"
#include "views/ui/UsersListModel.h"

#include <algorithm>
#include <climits>

UsersListFilterModel::UsersListFilterModel(UsersListModel* source, QObject* parent)
    : QAbstractProxyModel(parent), m_source(source), m_list(source->list())
{
    QAbstractProxyModel::setSourceModel(source);
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    // The rebuild comes before endResetModel because views read the rows again as soon as that is
    // called.
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        rebuild();
        endResetModel();
    });
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, &UsersListFilterModel::beginLayout);
    connect(source, &QAbstractItemModel::layoutChanged, this, [this] {
        rebuild();
        endLayout();
    });
    // Only the unfiltered case can announce the insertion here; with a filter, the new rows cannot
    // be tested until they exist. onRowsInserted closes what is opened here, so filtering() must
    // give the same answer at both ends of a change. The same holds for removals and moves.
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) {
                if (!filtering()) {
                    beginInsertRows({}, first, last);
                }
            });
    connect(source, &QAbstractItemModel::rowsInserted, this, &UsersListFilterModel::onRowsInserted);
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &UsersListFilterModel::onRowsAboutToBeRemoved);
    connect(source, &QAbstractItemModel::rowsRemoved, this, &UsersListFilterModel::onRowsRemoved);
    connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
            &UsersListFilterModel::onRowsAboutToBeMoved);
    connect(source, &QAbstractItemModel::rowsMoved, this, &UsersListFilterModel::onRowsMoved);
    connect(source, &QAbstractItemModel::dataChanged, this, &UsersListFilterModel::onDataChanged);
    // Whether a row is accepted is checked again on these two signals only; dataChanged just
    // repaints rows already shown.
    connect(source, &UsersListModel::matchTextChanged, this, &UsersListFilterModel::onMatchTextChanged);
    connect(source, &UsersListModel::matchTextsChanged, this, &UsersListFilterModel::onMatchTextsChanged);
    connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
}

void UsersListFilterModel::SetFilterText(const QString& text)
{
    const std::string utf8 = text.toStdString();
    if (utf8 == m_filter.Text()) {
        return;
    }
    // Must run before the text changes: it maps the old proxy rows to the source, for which
    // filtering() and m_shown still have to describe the old state. A layout change is signalled
    // instead of a reset because a reset would drop the selection.
    beginLayout();
    m_filter.SetText(utf8);
    rebuild();
    endLayout();
}

QString UsersListFilterModel::FilterText() const
{
    return QString::fromStdString(m_filter.Text());
}

bool UsersListFilterModel::accepts(const t_connection* connection) const
{
    // A row without a connection is not accepted, whatever the filter text.
    return connection != nullptr && m_filter.Matches(*connection, m_list.DisplayPhysicalNames());
}

int UsersListFilterModel::lowerBound(int sourceRow) const
{
    // Gives the position of the first shown row at or after sourceRow. With m_shown at 2, 5, 9,
    // row 5 gives 1, row 6 gives 2, and row 10 gives 3, which is the size.
    return static_cast<int>(std::lower_bound(m_shown.begin(), m_shown.end(), sourceRow) - m_shown.begin());
}

QModelIndex UsersListFilterModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid()) {
        return {};
    }
    const int row = filtering() ? m_shown[static_cast<std::size_t>(proxyIndex.row())] : proxyIndex.row();
    return m_source->index(row, proxyIndex.column());
}

QModelIndex UsersListFilterModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid()) {
        return {};
    }
    if (!filtering()) {
        return index(sourceIndex.row(), sourceIndex.column());
    }
    const int position = lowerBound(sourceIndex.row());
    // The position found may belong to a later row: with 2, 5, 9 shown, row 6 finds the 9. Row 6
    // is hidden then and has no proxy index.
    if (position == static_cast<int>(m_shown.size()) ||
        m_shown[static_cast<std::size_t>(position)] != sourceIndex.row()) {
        return {};
    }
    return index(position, sourceIndex.column());
}

QModelIndex UsersListFilterModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return {};
    }
    return createIndex(row, column);
}

QModelIndex UsersListFilterModel::parent(const QModelIndex& /*child*/) const
{
    return {};
}

int UsersListFilterModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) {
        return 0;
    }
    return filtering() ? static_cast<int>(m_shown.size()) : m_source->rowCount();
}

int UsersListFilterModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_source->columnCount();
}

QVariant UsersListFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_source->headerData(section, orientation, role);
}

Qt::ItemFlags UsersListFilterModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                           : Qt::ItemFlags();
}

bool UsersListFilterModel::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

QModelIndex UsersListFilterModel::sibling(int row, int column, const QModelIndex& index) const
{
    return index.isValid() ? this->index(row, column) : QModelIndex();
}

void UsersListFilterModel::rebuild()
{
    m_shown.clear();
    if (!filtering()) {
        return;
    }
    // The rows have to come in ascending order, as lowerBound searches m_shown by bisection.
    m_list.ForEachRow([this](std::size_t row, const t_connection* connection) {
        if (accepts(connection)) {
            m_shown.push_back(static_cast<int>(row));
        }
    });
}

void UsersListFilterModel::beginLayout()
{
    // Emitted before the persistent indexes are collected, since views and selection models may
    // create some in answer to this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Every persistent index (the selection) follows its session through the change.
    m_layoutBefore = persistentIndexList();
    // These are persistent in the source, so when the source reorders its rows it updates them
    // itself, and endLayout finds each session at its new row.
    m_layoutSource.clear();
    for (const QModelIndex& proxy : m_layoutBefore) {
        m_layoutSource.push_back(QPersistentModelIndex(mapToSource(proxy)));
    }
}

void UsersListFilterModel::endLayout()
{
    QModelIndexList after;
    after.reserve(m_layoutBefore.size());
    for (const QPersistentModelIndex& source : m_layoutSource) {
        // A session that is now filtered out maps to an invalid index and so leaves the selection.
        // The result is added even then, as the two lists are matched by position.
        after.push_back(mapFromSource(source));
    }
    changePersistentIndexList(m_layoutBefore, after);
    m_layoutBefore.clear();
    m_layoutSource.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Renumbers the shown source rows from "from" up to but not including "to". With 2, 5, 9 shown,
// shift(5, INT_MAX, 2) leaves 2, 7, 11. Proxy positions stay the same, so views need no signal.
// The numbers shifted into must be free, or m_shown loses its order; callers hide or renumber rows
// first.
void UsersListFilterModel::shift(int from, int to, int delta)
{
    for (auto it = m_shown.begin() + lowerBound(from); it != m_shown.end() && *it < to; ++it) {
        *it += delta;
    }
}

// The row must not be in m_shown yet, or it would be listed twice.
void UsersListFilterModel::showRow(int sourceRow)
{
    const int position = lowerBound(sourceRow);
    beginInsertRows({}, position, position);
    m_shown.insert(m_shown.begin() + position, sourceRow);
    endInsertRows();
}

// Does nothing for a row that is not shown, so callers can pass each row of a range without a
// test.
void UsersListFilterModel::hideRow(int sourceRow)
{
    const int position = lowerBound(sourceRow);
    if (position < static_cast<int>(m_shown.size()) &&
        m_shown[static_cast<std::size_t>(position)] == sourceRow) {
        beginRemoveRows({}, position, position);
        m_shown.erase(m_shown.begin() + position);
        endRemoveRows();
    }
}

void UsersListFilterModel::onRowsInserted(const QModelIndex& /*parent*/, int first, int last)
{
    if (!filtering()) {
        endInsertRows();
        return;
    }
    // Later rows are renumbered first, so that mapToSource is right for views that react to each
    // showRow. Inserting rows 3 and 4 with 2, 3, 7 shown gives 2, 5, 9, and then 3 and 4 are
    // tested.
    shift(first, INT_MAX, last - first + 1);
    for (int row = first; row <= last; ++row) {
        if (accepts(m_list.ConnectionAt(row))) {
            showRow(row);
        }
    }
}

void UsersListFilterModel::onRowsAboutToBeRemoved(const QModelIndex& /*parent*/, int first, int last)
{
    if (!filtering()) {
        beginRemoveRows({}, first, last);
        return;
    }
    // Done while the source still has the rows, so a view can still map them as they go. The
    // remaining rows keep their old numbers until onRowsRemoved.
    for (int row = last; row >= first; --row) {
        hideRow(row);
    }
}

void UsersListFilterModel::onRowsRemoved(const QModelIndex& /*parent*/, int first, int last)
{
    if (!filtering()) {
        endRemoveRows();
        return;
    }
    // The removed rows have left m_shown already, so the later ones can move down without
    // colliding: after removing rows 3 and 4, 2, 7, 9 becomes 2, 5, 7.
    shift(last + 1, INT_MAX, -(last - first + 1));
}

void UsersListFilterModel::onRowsAboutToBeMoved(const QModelIndex& /*parent*/, int first, int last,
                                                const QModelIndex& /*dest*/, int row)
{
    if (!filtering()) {
        beginMoveRows({}, first, last, {}, row);
        return;
    }
    // With a filter, a move reaches the views as removals here and insertions in onRowsMoved,
    // because source neighbours need not be neighbours among the shown rows.
    for (int moved = last; moved >= first; --moved) {
        hideRow(moved);
    }
}

void UsersListFilterModel::onRowsMoved(const QModelIndex& /*parent*/, int first, int last,
                                       const QModelIndex& /*dest*/, int row)
{
    if (!filtering()) {
        endMoveRows();
        return;
    }
    const int count = last - first + 1;
    // The rows between the old and the new place close the gap; the moved ones land after them.
    int landed = row;
    // The target row is counted as before the move. Moving rows 2 and 3 in front of row 7 turns 4
    // to 6 into 2 to 4, and the moved ones land at 7 - 2 = 5 and 6.
    if (row > last) {
        shift(last + 1, row, -count);
        landed = row - count;
    } else {
        // Moving up, the rows passed over make room: with 5 and 6 moved in front of 2, rows 2 to 4
        // become 4 to 6 and the moved ones land at 2 and 3.
        shift(row, first, count);
    }
    for (int moved = landed; moved < landed + count; ++moved) {
        if (accepts(m_list.ConnectionAt(moved))) {
            showRow(moved);
        }
    }
}

void UsersListFilterModel::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                         const QList<int>& roles)
{
    if (!filtering()) {
        emit dataChanged(index(topLeft.row(), topLeft.column()),
                         index(bottomRight.row(), bottomRight.column()), roles);
        return;
    }
    const int first = lowerBound(topLeft.row());
    // The last shown row at or before the bottom of the change. With 2, 5, 9 shown, a change of
    // rows 3 to 8 gives first 1 and last 1; a change of 3 to 4 gives first 1 and last 0, so
    // nothing is emitted.
    const int last = lowerBound(bottomRight.row() + 1) - 1;
    if (first <= last) {
        emit dataChanged(index(first, topLeft.column()), index(last, bottomRight.column()), roles);
    }
}

void UsersListFilterModel::onMatchTextChanged(int sourceRow)
{
    if (!filtering() || sourceRow < 0) {
        return;
    }
    // Comparing the present state with the filter's verdict makes a repeated notice harmless, and
    // keeps showRow from being called for a row already listed.
    const bool shown = mapFromSource(m_source->index(sourceRow, 0)).isValid();
    const bool accept = accepts(m_list.ConnectionAt(sourceRow));
    if (accept && !shown) {
        showRow(sourceRow);
    } else if (!accept && shown) {
        hideRow(sourceRow);
    }
}

void UsersListFilterModel::onMatchTextsChanged()
{
    // Any number of rows may have changed, so one rebuild replaces a test and signal per row, and
    // the layout pair keeps the selection on its sessions.
    if (filtering()) {
        beginLayout();
        rebuild();
        endLayout();
    }
}
