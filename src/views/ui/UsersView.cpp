#include "views/ui/UsersView.h"

#include "platform/qt/MessageBoxes.h"
#include "views/SessionSelection.h"
#include "views/UsersListCtrl.h"
#include "views/ui/UsersListModel.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTimerEvent>
#include <QToolTip>

namespace {

// Paints the progress column as a bar behind its text.
class ProgressDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const double fraction = index.data(UsersListModel::ProgressFractionRole).toDouble();
        if (index.column() == kColumnProgress && fraction >= 0.0) {
            QRectF bar = QRectF(option.rect).adjusted(2, 3, -2, -3);
            painter->save();
            painter->setPen(Qt::NoPen);
            QColor back = option.palette.color(QPalette::Highlight);
            back.setAlpha(40);
            painter->setBrush(back);
            painter->drawRect(bar);
            back.setAlpha(110);
            painter->setBrush(back);
            bar.setWidth(bar.width() * fraction);
            painter->drawRect(bar);
            painter->restore();
        }
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// Qt draws an ascending sort as a downward arrow; the list's mark points up for ascending and
// down for descending.
class SortMarkHeader : public QHeaderView
{
public:
    using QHeaderView::QHeaderView;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        if (option->sortIndicator == QStyleOptionHeader::SortDown) {
            option->sortIndicator = QStyleOptionHeader::SortUp;
        } else if (option->sortIndicator == QStyleOptionHeader::SortUp) {
            option->sortIndicator = QStyleOptionHeader::SortDown;
        }
    }
};

} // namespace

CUsersView::CUsersView(CUsersListCtrl& list, CommandSender send, QWidget* parent)
    : QTreeView(parent), m_model(new UsersListModel(list, this)), m_send(std::move(send))
{
    setObjectName(QStringLiteral("usersView"));
    setHeader(new SortMarkHeader(Qt::Horizontal, this));
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    setTextElideMode(Qt::ElideRight);
    setItemDelegateForColumn(kColumnProgress, new ProgressDelegate(this));

    QHeaderView* head = header();
    head->setStretchLastSection(false);
    head->setSectionsClickable(true);
    head->setSortIndicatorShown(true);
    head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int column = 0; column < kColumnCount; ++column) {
        setColumnWidth(column, kUsersListColumns[column].width);
    }
    connect(head, &QHeaderView::sectionClicked, this, [this](int section) { SetSortColumn(section, -1); });
    updateSortMark();
    m_speedTimer.start(CUsersListCtrl::kSpeedTimerIntervalMs, this);
}

void CUsersView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_speedTimer.timerId()) {
        list().OnSpeedTimer();
    } else {
        QTreeView::timerEvent(event);
    }
}

CUsersListCtrl& CUsersView::list() const
{
    return m_model->list();
}

void CUsersView::SetSortColumn(int column, int direction)
{
    list().SetSortColumn(column, direction);
    updateSortMark();
}

void CUsersView::updateSortMark()
{
    header()->setSortIndicator(list().SortColumn(),
                               list().SortDirection() == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CUsersView::FillSortMenu(QMenu* menu)
{
    menu->clear();
    // The menu is filled anew each time it opens; the last filling's group goes with its entries.
    qDeleteAll(menu->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    const char* labels[] = {"按用户 ID 排列(&U)", "按帐户排列(&A)", "按 &IP 排列"};
    for (int column = 0; column < 3; ++column) {
        QAction* action = menu->addAction(QString::fromUtf8(labels[column]));
        action->setCheckable(true);
        action->setChecked(list().SortColumn() == column);
        action->setObjectName(QStringLiteral("sortBy%1").arg(column));
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, column] { SetSortColumn(column, -1); });
    }
}

std::vector<int> CUsersView::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CUsersView::actOnSelected(std::uint8_t operation, const QString& question)
{
    const CSessionSelection selection(list(), SelectedRows());
    if (selection.empty() || !messageboxes::AskYesNo(this, question)) {
        return;
    }
    const CSessionSelection::t_commands commands = selection.Commands(list(), operation);
    for (std::int32_t id : commands.gone) {
        if (m_report) {
            m_report(CSessionSelection::GoneLine(id), 0);
        }
    }
    for (const auto& payload : commands.payloads) {
        if (m_send) {
            m_send(3, std::vector<std::uint8_t>(payload.begin(), payload.end()));
        }
    }
}

void CUsersView::KickSelected()
{
    actOnSelected(2, QStringLiteral("你真的想要断开选定用户的连接吗?"));
}

void CUsersView::BanSelected()
{
    actOnSelected(3, QStringLiteral("你真的想要断开选定用户的连接并禁止该用户的 IP 地址吗?"));
}

void CUsersView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const bool any = !selectionModel()->selectedRows().isEmpty();
    QAction* kick = menu.addAction(QStringLiteral("断开该用户的连接(&K)"), this, &CUsersView::KickSelected);
    QAction* ban = menu.addAction(QStringLiteral("禁止该用户的 IP 地址(&B)"), this, &CUsersView::BanSelected);
    kick->setEnabled(any);
    ban->setEnabled(any);
    menu.exec(event->globalPos());
}

bool CUsersView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect rect = visualRect(index);
            int room =
                rect.width() - 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) - 4;
            if (!index.data(Qt::DecorationRole).isNull()) {
                room -= iconSize().isValid() ? iconSize().width() + 4 : 20;
            }
            if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) > room) {
                QToolTip::showText(help->globalPos(), text, viewport(), rect);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QTreeView::viewportEvent(event);
}
