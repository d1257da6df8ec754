#pragma once
// A virtual item model over CUsersListCtrl: it holds no texts and asks the list when a cell is
// drawn; a batch of cell changes becomes one dataChanged per changed row on screen (a signal over
// rows nobody sees makes the view walk each of them).

#include "views/UsersListCtrl.h"

#include <QAbstractTableModel>
#include <functional>
#include <utility>

class UsersListModel : public QAbstractTableModel, private CUsersListObserver
{
    Q_OBJECT
public:
    explicit UsersListModel(CUsersListCtrl& list, QObject* parent = nullptr);
    ~UsersListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    CUsersListCtrl& list() const { return m_list; }

    // Role of the progress fraction (0..1, or -1 when unknown) that the delegate paints.
    static constexpr int ProgressFractionRole = Qt::UserRole + 1;
    // Role of the raw value behind a cell.
    static constexpr int SortValueRole = Qt::UserRole + 2;

    // Sends the pending cell changes now (normally done once the current event has returned).
    void FlushChanges();

    // The first and last list rows on screen (first > last for none). Unset, every row counts.
    using VisibleRows = std::function<std::pair<int, int>()>;
    void SetVisibleRows(VisibleRows visible) { m_visibleRows = std::move(visible); }

signals:
    // What a filter matches in a list row changed (see CUsersListObserver).
    void matchTextChanged(int row);
    void matchTextsChanged();

private:
    // Cells of the time columns the view adds after the list's own.
    QVariant timeData(int row, int column, int role) const;

    void BeginResetRows() override;
    void EndResetRows() override;
    void BeginInsertRow(int row) override;
    void EndInsertRow() override;
    void BeginRemoveRow(int row) override;
    void EndRemoveRow() override;
    void BeginMoveRow(int from, int to) override;
    void EndMoveRow() override;
    void BeginReorderRows() override;
    void EndReorderRows() override;
    void ChangesPending() override;
    void MatchTextChanged(int row) override { emit matchTextChanged(row); }
    void MatchTextsChanged() override { emit matchTextsChanged(); }
    void ListDestroyed() override { m_listGone = true; }

    CUsersListCtrl& m_list;
    bool m_moving = false;
    // Set when the list goes before the view (the window's members go before its widgets).
    bool m_listGone = false;
    bool m_flushQueued = false;
    VisibleRows m_visibleRows;
    QModelIndexList m_persistentBefore;
    std::vector<std::int32_t> m_persistentIds;
};
