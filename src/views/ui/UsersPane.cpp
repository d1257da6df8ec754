#include "views/ui/UsersPane.h"

#include "views/UsersListCtrl.h"
#include "views/ui/UsersView.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

UsersPane::UsersPane(CUsersView* view, QWidget* parent)
    : QWidget(parent), m_view(view), m_filter(new QLineEdit(this))
{
    setObjectName(QStringLiteral("usersPane"));
    m_filter->setObjectName(QStringLiteral("usersFilter"));
    m_filter->setPlaceholderText(tr("筛选帐户、IP 或文件"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setAccessibleName(tr("筛选连接列表"));
    connect(m_filter, &QLineEdit::textChanged, view, &CUsersView::SetFilterText);

    m_filter->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_filter);
    layout->addWidget(view);
    // Tab follows what the eye sees: the field above the list comes first.
    setTabOrder(m_filter, view);
}

int UsersPane::ListOffset() const
{
    return m_filter->sizeHint().height() + layout()->spacing();
}

bool UsersPane::ShowSession(std::int32_t id)
{
    // An unlisted session is turned away first, so the filter text is not cleared in vain.
    if (m_view->list().RowOf(id) < 0) {
        return false;
    }
    if (m_view->ShowSession(id)) {
        return true;
    }
    // The clearing reaches the view through textChanged before clear() returns, so the second try
    // already runs on the unfiltered list.
    m_filter->clear(); // the filter hid it
    return m_view->ShowSession(id);
}

bool UsersPane::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in the field clears it and goes back to the list.
    if (watched == m_filter && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !m_filter->text().isEmpty()) {
        m_filter->clear();
        m_view->setFocus();
        // The key counts as handled here; with an empty field Escape takes its normal way.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
