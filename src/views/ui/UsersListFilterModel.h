#pragma once
// The connection list as the filter field lets it through, in the list's own order. Without a
// filter it passes every change on one for one; with one it keeps the shown rows' list rows
// and follows each change in O(shown rows), so an event never rebuilds the whole view.

#include "views/ConnectionFilter.h"

#include <QAbstractProxyModel>
#include <vector>

class CUsersListCtrl;
class UsersListModel;

class UsersListFilterModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit UsersListFilterModel(UsersListModel* source, QObject* parent = nullptr);

    // O(n) in the listed sessions; the shown rows that stay keep their selection.
    void SetFilterText(const QString& text);
    QString FilterText() const;

    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Without a trip to the list and back: the tree view asks these of every row each time the
    // rows change, which under session churn is many times a second.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;

private:
    bool accepts(const t_connection* connection) const;
    bool filtering() const { return !m_filter.Empty(); }
    // Position of a list row among the shown ones (its lower bound).
    int lowerBound(int sourceRow) const;
    void showRow(int sourceRow);
    void hideRow(int sourceRow);
    // Renumbers shown list rows in [from, to) by delta.
    void shift(int from, int to, int delta);
    // Every shown row anew, in one walk over the list.
    void rebuild();
    void beginLayout();
    void endLayout();

    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);
    void onRowsAboutToBeMoved(const QModelIndex& parent, int first, int last, const QModelIndex& dest,
                              int row);
    void onRowsMoved(const QModelIndex& parent, int first, int last, const QModelIndex& dest, int row);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    // A row's account or file changed: it may come in or go out, on screen or not.
    void onMatchTextChanged(int sourceRow);
    void onMatchTextsChanged();

    UsersListModel* m_source;
    CUsersListCtrl& m_list;
    CConnectionFilter m_filter;
    std::vector<int> m_shown; // list rows shown, ascending; used only while filtering
    QModelIndexList m_layoutBefore;
    QList<QPersistentModelIndex> m_layoutSource;
};
