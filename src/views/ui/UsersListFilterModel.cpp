#include "views/ui/UsersListFilterModel.h"

#include "views/UsersListCtrl.h"
#include "views/ui/UsersListModel.h"

UsersListFilterModel::UsersListFilterModel(UsersListModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), m_list(source->list())
{
    setSourceModel(source);
    setDynamicSortFilter(true); // a renamed account or a new file is filtered again
}

void UsersListFilterModel::SetFilterText(const QString& text)
{
    const std::string utf8 = text.toStdString();
    if (utf8 == m_filter.Text()) {
        return;
    }
    m_filter.SetText(utf8);
    invalidateFilter();
}

QString UsersListFilterModel::FilterText() const
{
    return QString::fromStdString(m_filter.Text());
}

bool UsersListFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& /*sourceParent*/) const
{
    if (m_filter.Empty()) {
        return true;
    }
    const t_connection* connection = m_list.ConnectionAt(sourceRow);
    return connection != nullptr && m_filter.Matches(*connection, m_list.DisplayPhysicalNames());
}
