#include "views/ui/UsersListModel.h"

#include "platform/qt/InterfaceLanguage.h"
#include "ui/common/Icons.h"
#include "views/SessionTimes.h"
#include "views/UsersViewColumns.h"

#include <QDateTime>
#include <QMetaObject>
#include <algorithm>

namespace {

Qt::Alignment columnAlignment(int column)
{
    return (kUsersViewColumns[column].list.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

} // namespace

UsersListModel::UsersListModel(CUsersListCtrl& list, QObject* parent)
    : QAbstractTableModel(parent), m_list(list)
{
    m_list.SetObserver(this);
}

UsersListModel::~UsersListModel()
{
    // When the list went first, m_list refers to a destroyed object, so the observer is taken off
    // only while the list still exists.
    if (!m_listGone) {
        m_list.SetObserver(nullptr);
    }
}

int UsersListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row of this flat table, and such a row has no children.
    return parent.isValid() || m_listGone ? 0 : m_list.RowCount();
}

int UsersListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kViewColumnCount;
}

QVariant UsersListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || m_listGone) {
        return {};
    }
    const int row = index.row();
    const int column = index.column();
    // Columns from kColumnCount up are the view's own time columns; they are worked out from the
    // connection, not fetched through the list's cell calls.
    if (column >= kColumnCount) {
        return timeData(row, column, role);
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return QString::fromStdString(m_list.CellText(row, column));
    case Qt::DecorationRole: {
        const int image = m_list.CellImage(row, column);
        return image > 0 ? QVariant(icons::RowImage(image)) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(column));
    case ProgressFractionRole: {
        const t_connection* c = m_list.ConnectionAt(row);
        // The test for a total of 0 or less also keeps the division below from a zero divisor.
        if (c == nullptr || !c->hasProgress || c->shownTotal <= 0) {
            return -1.0;
        }
        // Offset 50 of 200 gives 0.25; an offset past the total, such as 300 of 200, is held at
        // 1.0.
        return qBound(0.0, static_cast<double>(c->shownOffset) / static_cast<double>(c->shownTotal), 1.0);
    }
    case SortValueRole: {
        t_cellvalue value = m_list.CellSortValue(row, column);
        // Numbers stay numbers, so 9 compares below 10; as text it would come after it.
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            return QVariant::fromValue<qlonglong>(*number);
        }
        return QString::fromStdString(std::get<std::string>(value));
    }
    default:
        return {};
    }
}

QVariant UsersListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kViewColumnCount) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return ShownText(kUsersViewColumns[section].list.header);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(columnAlignment(section));
    }
    return {};
}

QVariant UsersListModel::timeData(int row, int column, int role) const
{
    const t_connection* c = m_list.ConnectionAt(row);
    if (c == nullptr) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        if (column == kColumnTimeLeft) {
            return QString::fromStdString(TimeLeftText(*c));
        }
        if (column == kColumnLoginTime) {
            return QDateTime::fromSecsSinceEpoch(c->connectedAt)
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        // Any other time column shows how long the session has lasted, measured against the list's
        // Now().
        return QString::fromStdString(DurationText(m_list.Now() - c->connectedAt));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(column));
    case SortValueRole:
        if (column == kColumnTimeLeft) {
            return QVariant::fromValue<qlonglong>(SecondsLeft(*c));
        }
        return QVariant::fromValue<qlonglong>(column == kColumnLoginTime ? c->connectedAt
                                                                         : m_list.Now() - c->connectedAt);
    default:
        return {};
    }
}

void UsersListModel::FlushChanges()
{
    m_flushQueued = false;
    if (m_listGone) {
        return;
    }
    t_userslistchanges changes = m_list.TakeChangedRows();
    const int rows = m_list.RowCount();
    auto [first, last] = m_visibleRows ? m_visibleRows() : std::pair{0, rows - 1};
    first = qMax(first, 0);
    last = qMin(last, rows - 1);
    if (first > last) {
        return;
    }
    const int lastColumn = kViewColumnCount - 1;
    if (changes.all) {
        emit dataChanged(index(first, 0), index(last, lastColumn));
        return;
    }
    // Runs of adjacent changed rows on screen, one signal each.
    auto it = std::lower_bound(changes.rows.begin(), changes.rows.end(), first);
    while (it != changes.rows.end() && *it <= last) {
        const int runStart = *it;
        int runEnd = runStart;
        for (++it; it != changes.rows.end() && *it <= last && *it <= runEnd + 1; ++it) {
            runEnd = *it;
        }
        emit dataChanged(index(runStart, 0), index(runEnd, lastColumn));
    }
}

void UsersListModel::BeginResetRows()
{
    beginResetModel();
}

void UsersListModel::EndResetRows()
{
    endResetModel();
}

void UsersListModel::BeginInsertRow(int row)
{
    beginInsertRows({}, row, row);
}

void UsersListModel::EndInsertRow()
{
    endInsertRows();
}

void UsersListModel::BeginRemoveRow(int row)
{
    beginRemoveRows({}, row, row);
}

void UsersListModel::EndRemoveRow()
{
    endRemoveRows();
}

// A move from 2 to 5 passes 6 to Qt, and one from 5 to 2 passes 2. Qt refuses a move onto the same
// place, so m_moving records whether a move was really begun, and EndMoveRow ends only such a one.
void UsersListModel::BeginMoveRow(int from, int to)
{
    // Qt names the destination as the row the moved one is put before.
    m_moving = from != to && beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
}

void UsersListModel::EndMoveRow()
{
    if (m_moving) {
        endMoveRows();
        m_moving = false;
    }
}

void UsersListModel::BeginReorderRows()
{
    // Sent before the indexes are collected, because listeners may create persistent indexes in
    // answer, and those have to be moved as well.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Remember which connection every persistent index stands on, to move it along.
    m_persistentBefore = persistentIndexList();
    m_persistentIds.clear();
    for (const QModelIndex& index : m_persistentBefore) {
        const t_connection* c = m_list.ConnectionAt(index.row());
        // A row without a connection still adds an entry, which keeps the ids in step with
        // m_persistentBefore.
        m_persistentIds.push_back(c != nullptr ? c->id : 0);
    }
}

void UsersListModel::EndReorderRows()
{
    QModelIndexList after;
    after.reserve(m_persistentBefore.size());
    for (int i = 0; i < m_persistentBefore.size(); ++i) {
        // The list is in its new order by now, so the id finds the new row: an index on row 0
        // whose connection moved to row 4 goes to row 4, same column. A connection that is not
        // found makes its persistent indexes invalid.
        const int row = m_list.RowOf(m_persistentIds[static_cast<std::size_t>(i)]);
        after.push_back(row >= 0 ? index(row, m_persistentBefore[i].column()) : QModelIndex());
    }
    changePersistentIndexList(m_persistentBefore, after);
    m_persistentBefore.clear();
    m_persistentIds.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void UsersListModel::ChangesPending()
{
    // Only the first report of a burst queues a call; five reports before the event loop runs
    // again end in one FlushChanges.
    if (!m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(this, &UsersListModel::FlushChanges, Qt::QueuedConnection);
    }
}
