#pragma once
// The connection list as the filter field lets it through; the list's own order is kept.

#include "views/ConnectionFilter.h"

#include <QSortFilterProxyModel>

class CUsersListCtrl;
class UsersListModel;

class UsersListFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit UsersListFilterModel(UsersListModel* source, QObject* parent = nullptr);

    void SetFilterText(const QString& text);
    QString FilterText() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    CUsersListCtrl& m_list;
    CConnectionFilter m_filter;
};
