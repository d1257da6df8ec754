#include "views/ui/UsersView.h"

#include "platform/qt/InterfaceLanguage.h"
#include "platform/qt/MessageBoxes.h"
#include "ui/common/Icons.h"
#include "views/SessionSelection.h"
#include "views/UsersListCtrl.h"
#include "views/UsersViewColumns.h"
#include "views/ui/ListCellDelegate.h"
#include "views/ui/ScrollBarPictures.h"
#include "views/ui/UsersListFilterModel.h"
#include "views/ui/UsersListModel.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTimerEvent>
#include <QToolTip>
#include <cstdio>

namespace {

// Paints the progress column as a bar behind its text.
class ProgressDelegate : public CListCellDelegate
{
public:
    using CListCellDelegate::CListCellDelegate;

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
        CListCellDelegate::paint(painter, option, index);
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
        // The base class has set the mark by now; a column without one matches neither branch and
        // stays bare.
        if (option->sortIndicator == QStyleOptionHeader::SortDown) {
            option->sortIndicator = QStyleOptionHeader::SortUp;
        } else if (option->sortIndicator == QStyleOptionHeader::SortUp) {
            option->sortIndicator = QStyleOptionHeader::SortDown;
        }
    }
};

// The widest values a column typically shows; each column starts wide enough for them in the
// font in use, and never narrower than the list's own width for it.
struct t_typicalvalues
{
    // UTF-8 text; an empty entry measures just the bare cell and so never widens the column.
    const char* texts[2];
    bool withImage;
};

constexpr t_typicalvalues kTypicalValues[kViewColumnCount] = {
    {{"000000", "999999"}, true},
    {{QT_TRANSLATE_NOOP("CUsersView", "(未登录)"), "administrator"}, false},
    {{"255.255.255.255", "198.251.100.200"}, false},
    {{"/pub/releases/archive-2024-12.tar.gz", ""}, true},
    {{QT_TRANSLATE_NOOP("CUsersView", "64,357,587,000 字节 (100.0%)"),
      QT_TRANSLATE_NOOP("CUsersView", "1,234,567,890 字节 (87.7%)")},
     false},
    {{QT_TRANSLATE_NOOP("CUsersView", "1023.9 字节/秒"), QT_TRANSLATE_NOOP("CUsersView", "1023.9 KB/秒")},
     false},
    {{"99:59:59", QT_TRANSLATE_NOOP("CUsersView", "99 天 23 小时")}, false},
    {{"2026-12-31 23:59:59", ""}, false},
    {{"99:59:59", "0:00:00"}, false},
};

} // namespace

CUsersView::CUsersView(CUsersListCtrl& list, CommandSender send, QWidget* parent)
    : QTreeView(parent), m_model(new UsersListModel(list, this)),
      m_filter(new UsersListFilterModel(m_model, this)), m_send(std::move(send))
{
    setObjectName(QStringLiteral("usersView"));
    setAccessibleName(tr("连接列表"));
    setHeader(new SortMarkHeader(Qt::Horizontal, this));
    setModel(m_filter);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    setTextElideMode(Qt::ElideRight);
    setItemDelegate(new CListCellDelegate(this));
    new CScrollBarPictures(verticalScrollBar());
    new CScrollBarPictures(horizontalScrollBar());
    setItemDelegateForColumn(kColumnProgress, new ProgressDelegate(this));

    QHeaderView* head = header();
    head->setStretchLastSection(true);
    head->setSectionsClickable(true);
    head->setSectionsMovable(true);
    head->setSortIndicatorShown(true);
    head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Hidden first: the header keeps the width given to its last shown column only after that.
    for (int column = 0; column < kViewColumnCount; ++column) {
        head->setSectionHidden(column, kUsersViewColumns[column].hiddenByDefault);
    }
    for (int column = 0; column < kViewColumnCount; ++column) {
        setColumnWidth(column, FittingColumnWidth(column));
    }
    head->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(head, &QHeaderView::customContextMenuRequested, this, &CUsersView::showColumnMenu);

    m_kick = new QAction(tr("断开该用户的连接(&K)"), this);
    m_kick->setObjectName(QStringLiteral("kick"));
    m_kick->setShortcut(QKeySequence::Delete);
    m_kick->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_kick, &QAction::triggered, this, &CUsersView::KickSelected);
    addAction(m_kick);
    m_ban = new QAction(tr("禁止该用户的 IP 地址(&B)"), this);
    m_ban->setObjectName(QStringLiteral("ban"));
    connect(m_ban, &QAction::triggered, this, &CUsersView::BanSelected);
    m_copyRows = new QAction(tr("复制(&C)"), this);
    m_copyRows->setObjectName(QStringLiteral("copyRows"));
    m_copyRows->setShortcut(QKeySequence::Copy);
    m_copyRows->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_copyRows, &QAction::triggered, this, &CUsersView::CopySelectedRows);
    addAction(m_copyRows);
    m_copyAddress = new QAction(tr("复制 IP 地址(&I)"), this);
    m_copyAddress->setObjectName(QStringLiteral("copyAddress"));
    m_copyAddress->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    m_copyAddress->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_copyAddress, &QAction::triggered, this, &CUsersView::CopySelectedAddresses);
    addAction(m_copyAddress);
    connect(head, &QHeaderView::sectionClicked, this, [this](int section) { SetSortColumn(section, -1); });
    updateSortMark();
    m_model->SetVisibleRows([this] { return VisibleListRows(); });
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, &CUsersView::selectAfterRemoval);
    m_speedTimer.start(CUsersListCtrl::kSpeedTimerIntervalMs, this);
}

std::pair<int, int> CUsersView::VisibleListRows() const
{
    constexpr std::pair<int, int> kNone{0, -1};
    // A hidden list paints every row anew when it shows again.
    if (!isVisible() || m_filter->rowCount() == 0) {
        return kNone;
    }
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid()) {
        return kNone;
    }
    QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
    if (!bottom.isValid()) {
        bottom = m_filter->index(m_filter->rowCount() - 1, 0);
    }
    return {m_filter->mapToSource(top).row(), m_filter->mapToSource(bottom).row()};
}

int CUsersView::FittingColumnWidth(int column) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    if (kTypicalValues[column].withImage) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.icon = icons::RowImage(1);
    }
    int width = qMax(kUsersViewColumns[column].list.width, header()->sectionSizeHint(column));
    for (const char* text : kTypicalValues[column].texts) {
        option.text = tr(text);
        width =
            qMax(width, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width());
    }
    return width;
}

QByteArray CUsersView::SaveColumns() const
{
    return header()->saveState();
}

void CUsersView::RestoreColumns(const QByteArray& state)
{
    // The saved state carries a sort mark too; the list's own sort choice decides it.
    QHeaderView* head = header();
    // An empty or refused state skips the mark, but the check of the time columns below runs in
    // any case.
    if (!state.isEmpty() && head->restoreState(state)) {
        updateSortMark();
    }
    // A state saved before the time columns existed leaves them as they start.
    for (int column = kColumnCount; column < kViewColumnCount; ++column) {
        if (head->sectionSize(column) == 0 && !head->isSectionHidden(column)) {
            head->resizeSection(column, FittingColumnWidth(column));
        }
    }
}

void CUsersView::SetFilterText(const QString& text)
{
    m_filter->SetFilterText(text);
}

QString CUsersView::FilterText() const
{
    return m_filter->FilterText();
}

void CUsersView::showColumnMenu(const QPoint& pos)
{
    QHeaderView* head = header();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("columnMenu"));
    int shown = 0;
    for (int column = 0; column < kViewColumnCount; ++column) {
        shown += head->isSectionHidden(column) ? 0 : 1;
    }
    for (int visual = 0; visual < head->count(); ++visual) {
        const int column = head->logicalIndex(visual);
        QAction* action = menu.addAction(ShownText(kUsersViewColumns[column].list.header));
        action->setObjectName(QStringLiteral("column%1").arg(column));
        action->setCheckable(true);
        action->setChecked(!head->isSectionHidden(column));
        // The last shown column stays: a list without columns could not get them back.
        action->setEnabled(!(action->isChecked() && shown == 1));
        connect(action, &QAction::toggled, this, [this, column](bool on) { SetColumnShown(column, on); });
    }
    menu.exec(head->viewport()->mapToGlobal(pos));
}

void CUsersView::SetColumnShown(int column, bool shown)
{
    QHeaderView* head = header();
    head->setSectionHidden(column, !shown);
    // A column whose width is below the list's own is fitted anew, while a wider one keeps its
    // width: with a list width of 80, a column at 0 is refitted and one at 120 is left alone.
    if (shown && head->sectionSize(column) < kUsersViewColumns[column].list.width) {
        head->resizeSection(column, FittingColumnWidth(column));
    }
}

// Expects row numbers of the list, not of the filtered view, since it reads from m_model. Cells
// follow the header's order on screen without the hidden columns, with tabs between cells and line
// breaks between rows.
QString CUsersView::RowsText(const std::vector<int>& rows) const
{
    QHeaderView* head = header();
    QStringList lines;
    for (int row : rows) {
        QStringList cells;
        for (int visual = 0; visual < head->count(); ++visual) {
            const int column = head->logicalIndex(visual);
            if (!head->isSectionHidden(column)) {
                cells << m_model->index(row, column).data(Qt::DisplayRole).toString();
            }
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void CUsersView::CopySelectedRows()
{
    const std::vector<int> rows = SelectedRows();
    // Without a selection the clipboard keeps what it holds.
    if (!rows.empty()) {
        QGuiApplication::clipboard()->setText(RowsText(rows));
    }
}

void CUsersView::CopySelectedAddresses()
{
    QStringList addresses;
    for (int row : SelectedRows()) {
        const t_connection* connection = list().ConnectionAt(row);
        const QString address =
            connection != nullptr ? QString::fromStdString(connection->address) : QString();
        // Several sessions can share an address, and each address is copied once, at its first
        // place: A, B, A becomes A, B.
        if (!address.isEmpty() && !addresses.contains(address)) {
            addresses << address;
        }
    }
    if (!addresses.isEmpty()) {
        QGuiApplication::clipboard()->setText(addresses.join(QLatin1Char('\n')));
    }
}

void CUsersView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_speedTimer.timerId()) {
        list().OnSpeedTimer();
    } else {
        // The tree view runs timers of its own, which would stop working if their events were not
        // passed on.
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
    // The mark is read back from the list, so it shows the column and direction the list settled
    // on, not the ones asked for.
    updateSortMark();
}

void CUsersView::updateSortMark()
{
    // A list direction of 0 is ascending. With Qt's sorting off, setting the indicator changes the
    // mark but does not sort.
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
    const QString labels[] = {tr("按用户 ID 排列(&U)"), tr("按帐户排列(&A)"), tr("按 &IP 排列")};
    for (int column = 0; column < 3; ++column) {
        QAction* action = menu->addAction(labels[column]);
        action->setCheckable(true);
        action->setChecked(list().SortColumn() == column);
        action->setObjectName(QStringLiteral("sortBy%1").arg(column));
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, column] { SetSortColumn(column, -1); });
    }
}

// Gives list rows in ascending order, whatever order they were selected in. If the filter shows
// list rows 2, 5 and 9, selecting the second shown row gives 5.
std::vector<int> CUsersView::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        rows.push_back(m_filter->mapToSource(index).row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CUsersView::actOn(const CSessionSelection& selection, UserControlOp operation, const QString& question)
{
    if (selection.empty()) {
        return;
    }
    // The connection the question is about; the answer may come after it has been replaced.
    const std::uint64_t connection = m_connection ? m_connection() : 0;
    if (!messageboxes::AskYesNo(this, question)) {
        return;
    }
    const CSessionSelection::t_commands commands = selection.Commands(list(), operation);
    for (std::int32_t id : commands.gone) {
        if (m_report) {
            m_report(CSessionSelection::GoneLine(id), LogLineType::Information);
        }
    }
    std::vector<std::int32_t> sent;
    for (const auto& payload : commands.payloads) {
        const auto id = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(payload[1]) | static_cast<std::uint32_t>(payload[2]) << 8 |
            static_cast<std::uint32_t>(payload[3]) << 16 | static_cast<std::uint32_t>(payload[4]) << 24);
        char number[16];
        std::snprintf(number, sizeof number, "%06d", static_cast<int>(id));
        const std::string what =
            (operation == UserControlOp::Kick ? tr("断开用户 %1 的连接") : tr("禁止用户 %1 的 IP 地址"))
                .arg(QString::fromLatin1(number))
                .toStdString();
        // Only what went out can fail on the server; what was not sent has said so already.
        if (m_send && m_send(connection, AdminMessageId::UserControl,
                             std::vector<std::uint8_t>(payload.begin(), payload.end()), what)) {
            sent.push_back(id);
        }
    }
    if (sent.empty()) {
        return;
    }
    // The server answers a kick or ban by ending the session; one still listed later failed.
    QTimer::singleShot(m_checkMs, this, [this, sent, operation] {
        for (const std::int32_t id : sent) {
            if (list().RowOf(id) >= 0 && m_notifyFailure) {
                char number[16];
                std::snprintf(number, sizeof number, "%06d", static_cast<int>(id));
                m_notifyFailure((operation == UserControlOp::Kick
                                     ? tr("无法断开用户 %1 的连接: 服务器没有结束这个会话。")
                                     : tr("无法禁止用户 %1 的连接: 服务器没有结束这个会话。"))
                                    .arg(QString::fromLatin1(number))
                                    .toStdString());
            }
        }
    });
}

namespace {

constexpr const char* kKickQuestion = QT_TRANSLATE_NOOP("CUsersView", "你真的想要断开选定用户的连接吗?");
constexpr const char* kBanQuestion =
    QT_TRANSLATE_NOOP("CUsersView", "你真的想要断开选定用户的连接并禁止该用户的 IP 地址吗?");

} // namespace

void CUsersView::KickSelected()
{
    actOn(CSessionSelection(list(), SelectedRows()), UserControlOp::Kick, tr(kKickQuestion));
}

void CUsersView::BanSelected()
{
    actOn(CSessionSelection(list(), SelectedRows()), UserControlOp::Ban, tr(kBanQuestion));
}

void CUsersView::BanSession(std::int32_t id)
{
    actOn(CSessionSelection::OfSessions(list(), {id}), UserControlOp::Ban, tr(kBanQuestion));
}

bool CUsersView::ShowSession(std::int32_t id)
{
    const int row = list().RowOf(id);
    const QModelIndex index = row < 0 ? QModelIndex() : m_filter->mapFromSource(m_model->index(row, 0));
    // False covers both an unlisted session and one the filter hides; UsersPane::ShowSession tells
    // them apart beforehand and clears the filter for the second.
    if (!index.isValid()) {
        return false;
    }
    setCurrentIndex(index);
    // Selects the whole row and drops any earlier selection, so the outcome does not depend on
    // what setCurrentIndex selects by itself.
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
    setFocus(Qt::OtherFocusReason);
    return true;
}

void CUsersView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const bool any = !selectionModel()->selectedRows().isEmpty();
    m_kick->setEnabled(any);
    m_ban->setEnabled(any);
    m_copyRows->setEnabled(any);
    m_copyAddress->setEnabled(any);
    // The menu only borrows the actions: they belong to the view and outlive this local menu along
    // with their shortcuts.
    menu.addAction(m_kick);
    menu.addAction(m_ban);
    menu.addSeparator();
    menu.addAction(m_copyRows);
    menu.addAction(m_copyAddress);
    menu.exec(event->globalPos());
    // The keys stay live whatever the menu showed; each command itself checks the selection.
    m_kick->setEnabled(true);
    m_copyRows->setEnabled(true);
    m_copyAddress->setEnabled(true);
}

void CUsersView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // A selected session that leaves (after a kick, most often) hands the selection to the row
    // that takes its place, so the next kick or ban is one key away.
    for (int row = start; row <= end; ++row) {
        if (selectionModel()->isRowSelected(row, parent)) {
            m_selectAfterRemoval = start;
            break;
        }
    }
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

void CUsersView::selectAfterRemoval()
{
    const int wanted = std::exchange(m_selectAfterRemoval, -1);
    const int rows = model()->rowCount();
    if (wanted < 0 || rows == 0 || !selectionModel()->selectedRows().isEmpty()) {
        return;
    }
    const QModelIndex next = model()->index(qMin(wanted, rows - 1), 0);
    selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Shows a tooltip only for a text that does not fit its cell. Other events go to the base class.
bool CUsersView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect rect = visualRect(index);
            // Room left for the text: a cell of 100 with a focus margin of 3 leaves 100 - 6 - 4 =
            // 90, and an icon without a set icon size takes another 20, leaving 70. A text 75 wide
            // then gets a tooltip, one of 65 does not.
            int room =
                rect.width() - 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) - 4;
            if (!index.data(Qt::DecorationRole).isNull()) {
                room -= iconSize().isValid() ? iconSize().width() + 4 : 20;
            }
            if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) > room) {
                // Passing the cell's rectangle makes the tip vanish as soon as the mouse leaves
                // that cell.
                QToolTip::showText(help->globalPos(), text, viewport(), rect);
                return true;
            }
        }
        // Reached for a fitting or empty text and outside the rows: a tip left from another cell
        // is taken down. Returning true keeps the base class from showing the model's tooltip
        // text, which exists for cells that fit as well.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QTreeView::viewportEvent(event);
}
