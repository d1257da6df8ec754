#include "accounts/ui/AccountPageDialog.h"

#include "accounts/AccountWireLimits.h"
#include "accounts/ui/EnterSomething.h"
#include "platform/qt/MessageBoxes.h"
#include "protocol/AdminProtocol.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <type_traits>

namespace {
// lupdate does not read a template constructor's initialisers: the labels are marked here.
constexpr const char* kAddLabel = QT_TRANSLATE_NOOP("CAccountPageDialog", "添加(&A)");
constexpr const char* kRemoveLabel = QT_TRANSLATE_NOOP("CAccountPageDialog", "移除(&R)");
constexpr const char* kRenameLabel = QT_TRANSLATE_NOOP("CAccountPageDialog", "更名(&N)");
constexpr const char* kCopyLabel = QT_TRANSLATE_NOOP("CAccountPageDialog", "复制(&Y)");
} // namespace

template <class Record>
CAccountPageDialog<Record>::CAccountPageDialog(QWidget* parent, bool localConnection, const QString& title,
                                               const QString& listTitle)
    : CSAPrefsDialog(parent, false), m_localConnection(localConnection), m_list(new QListWidget(this)),
      m_add(new QPushButton(QCoreApplication::translate("CAccountPageDialog", kAddLabel), this)),
      m_remove(new QPushButton(QCoreApplication::translate("CAccountPageDialog", kRemoveLabel), this)),
      m_rename(new QPushButton(QCoreApplication::translate("CAccountPageDialog", kRenameLabel), this)),
      m_copy(new QPushButton(QCoreApplication::translate("CAccountPageDialog", kCopyLabel), this)),
      m_menu(new QMenu(this))
{
    SetTitle(title);
    m_list->setObjectName(QStringLiteral("accountList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumWidth(150);
    // Lines are one text each: the view need not measure tens of thousands of them.
    m_list->setUniformItemSizes(true);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this); // mouse context menus arrive at the viewport
    m_add->setObjectName(QStringLiteral("add"));
    m_remove->setObjectName(QStringLiteral("remove"));
    m_rename->setObjectName(QStringLiteral("rename"));
    m_copy->setObjectName(QStringLiteral("copy"));
    for (QPushButton* button : {m_add, m_remove, m_rename, m_copy}) {
        button->setAutoDefault(false);
    }
    QObject::connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { SwitchAccount(); });
    QObject::connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    QObject::connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    QObject::connect(m_rename, &QPushButton::clicked, this, [this] { OnRename(); });
    QObject::connect(m_copy, &QPushButton::clicked, this, [this] { OnCopy(); });

    m_menu->setObjectName(QStringLiteral("accountMenu"));
    const struct
    {
        const char* name;
        QString text;
        void (CAccountPageDialog::*operation)();
    } items[] = {{"menuAdd", QCoreApplication::translate("CAccountPageDialog", "添加(&A)"),
                  &CAccountPageDialog::OnAdd},
                 {"menuCopy", QCoreApplication::translate("CAccountPageDialog", "复制(&C)"),
                  &CAccountPageDialog::OnCopy},
                 {"menuRemove", QCoreApplication::translate("CAccountPageDialog", "移除(&R)"),
                  &CAccountPageDialog::OnRemove},
                 {"menuRename", QCoreApplication::translate("CAccountPageDialog", "重命名(&N)"),
                  &CAccountPageDialog::OnRename}};
    for (const auto& item : items) {
        QAction* action = m_menu->addAction(item.text);
        action->setObjectName(QString::fromLatin1(item.name));
        const auto operation = item.operation;
        QObject::connect(action, &QAction::triggered, this, [this, operation] { (this->*operation)(); });
    }

    auto* box = new QGroupBox(listTitle, this);
    box->setObjectName(QStringLiteral("accountBox"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(m_list, 1);
    auto* buttons = new QGridLayout;
    buttons->addWidget(m_add, 0, 0);
    buttons->addWidget(m_remove, 0, 1);
    buttons->addWidget(m_rename, 1, 0);
    buttons->addWidget(m_copy, 1, 1);
    boxLayout->addLayout(buttons);
    sideArea()->addWidget(box, 1);
}

template <class Record> CAccountPageDialog<Record>::~CAccountPageDialog() = default;

// Both vectors exist in either dialog because a block holds groups and users together; Record only
// decides which one is edited.
template <class Record> std::vector<Record>& CAccountPageDialog<Record>::Records()
{
    if constexpr (std::is_same_v<Record, t_user>) {
        return m_users;
    } else {
        return m_groups;
    }
}

template <class Record> std::string& CAccountPageDialog<Record>::NameOf(Record& record)
{
    if constexpr (std::is_same_v<Record, t_user>) {
        return record.userName;
    } else {
        return record.groupName;
    }
}

// Does not touch the list: StartUpAccounts fills it from the records once, so the block has to be
// parsed before that for its accounts to appear.
template <class Record>
bool CAccountPageDialog<Record>::ParseAccounts(const std::uint8_t* data, std::size_t length)
{
    m_groups.clear();
    m_users.clear();
    RecordsChanged();
    if (!ParseAccountsBlock(data, length, m_groups, m_users)) {
        // Drops whatever the parser stored before it failed, so no half-read block can be edited
        // or built.
        m_groups.clear();
        m_users.clear();
        return false;
    }
    return true;
}

template <class Record> bool CAccountPageDialog<Record>::BuildAccounts(std::vector<std::uint8_t>& block) const
{
    return BuildAccountsBlock(m_groups, m_users, block);
}

template <class Record> void CAccountPageDialog<Record>::InstallPages(t_pages pages)
{
    m_pages = std::move(pages);
    AddPage(*m_pages.general, QCoreApplication::translate("CAccountPageDialog", "常规"));
    AddPage(*m_pages.sharedFolders, QCoreApplication::translate("CAccountPageDialog", "共享文件夹"));
    AddPage(*m_pages.speedLimit, QCoreApplication::translate("CAccountPageDialog", "速度限制"));
    AddPage(*m_pages.ipFilter, QCoreApplication::translate("CAccountPageDialog", "IP 过滤"));
}

// Differs from the tree order: speed limits come before shared folders, so with errors on both
// pages the speed limit error is the one reported.
template <class Record> std::array<CAccountPage<Record>*, 4> CAccountPageDialog<Record>::CheckOrder() const
{
    return {m_pages.general.get(), m_pages.speedLimit.get(), m_pages.sharedFolders.get(),
            m_pages.ipFilter.get()};
}

template <class Record> int CAccountPageDialog<Record>::SelectedLine() const
{
    // Asks for the selection, not the current row, because a list can keep a current row after its
    // selection was cleared.
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.front());
}

template <class Record> void CAccountPageDialog<Record>::SelectLine(int line)
{
    // Without the blocker, itemSelectionChanged would run SwitchAccount from here, before the
    // caller has finished its own updates.
    const QSignalBlocker block(m_list);
    if (line < 0 || line >= m_list->count()) {
        m_list->clearSelection();
        return;
    }
    m_list->setCurrentRow(line, QItemSelectionModel::ClearAndSelect);
}

// Needs a valid line: -1 would turn into a huge index in the cast, so callers test for it first.
template <class Record> int CAccountPageDialog<Record>::RecordIndexOfLine(int line) const
{
    return m_lines.RecordOf(static_cast<std::size_t>(line));
}

template <class Record> const std::vector<std::string>& CAccountPageDialog<Record>::GroupNames() const
{
    // Sorted on first use and kept until RecordsChanged drops it; any change to the records or
    // their names must call that, or pages see old group names.
    if (!m_groupNames) {
        m_groupNames = SortedGroupNames(m_groups);
    }
    return *m_groupNames;
}

template <class Record> Record* CAccountPageDialog<Record>::CurrentAccount()
{
    const int line = m_switching ? m_shownIndex : SelectedLine();
    if (line < 0 || line >= m_list->count()) {
        return nullptr;
    }
    const int index = RecordIndexOfLine(line);
    std::vector<Record>& records = Records();
    // The pointer goes into the vector, so appending or erasing a record invalidates it.
    return index >= 0 && static_cast<std::size_t>(index) < records.size()
               ? &records[static_cast<std::size_t>(index)]
               : nullptr;
}

template <class Record> void CAccountPageDialog<Record>::NotifyGroupMembershipChanged(bool hasGroup)
{
    for (Page* page : CheckOrder()) {
        page->GroupMembershipChanged(hasGroup);
    }
}

template <class Record> int CAccountPageDialog<Record>::InsertLine(const QString& name, int recordIndex)
{
    const int line = static_cast<int>(m_lines.Insert(name.toStdString(), recordIndex));
    const QSignalBlocker block(m_list);
    m_list->insertItem(line, name);
    if (line <= m_shownIndex) {
        ++m_shownIndex; // keeps naming the shown account
    }
    return line;
}

template <class Record> void CAccountPageDialog<Record>::FillLines()
{
    std::vector<Record>& records = Records();
    // The views point into the records' own names, so the records must not change before Fill has
    // run.
    std::vector<std::string_view> names;
    names.reserve(records.size());
    for (Record& record : records) {
        names.push_back(NameOf(record));
    }
    m_lines.Fill(names);
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(m_lines.Count()));
    for (const std::string& name : m_lines.Names()) {
        lines.append(QString::fromStdString(name));
    }
    // Clearing and refilling would otherwise report selection changes while the list is only
    // partly built.
    const QSignalBlocker block(m_list);
    m_list->clear();
    m_list->addItems(lines);
}

template <class Record> void CAccountPageDialog<Record>::StartUpAccounts()
{
    StartUp();
    // Reached from both the first show and OnOK; a second run would refill the list and forget the
    // shown account, so this part runs once.
    if (m_accountsStarted) {
        return;
    }
    m_accountsStarted = true;
    m_shownIndex = -1;
    FillLines();
    if (m_list->count() > 0) {
        SelectLine(0);
        // SelectLine is silent, so the switch is called by hand. m_shownIndex is -1 here, which
        // makes it load the first account without checking or storing the still empty pages.
        SwitchAccount();
    }
    // Needed for an empty list, where no switch has run to disable the buttons and the pages.
    SetCtrlState();
}

template <class Record> void CAccountPageDialog<Record>::showEvent(QShowEvent* event)
{
    // Done before the base class handles the event, so the dialog comes up with its accounts
    // filled in.
    StartUpAccounts();
    CSAPrefsDialog::showEvent(event);
}

template <class Record> void CAccountPageDialog<Record>::SetCtrlState()
{
    const bool selected = SelectedLine() != -1;
    m_remove->setEnabled(selected);
    m_rename->setEnabled(selected);
    m_copy->setEnabled(selected);
    for (Page* page : CheckOrder()) {
        page->UpdateEnabling();
    }
}

template <class Record> bool CAccountPageDialog<Record>::CheckAllPages()
{
    for (Page* page : CheckOrder()) {
        const QString error = page->CheckPage();
        // The exchange has already shown its prompt on the field; a second message is left out and
        // only the selection goes back.
        if (error == Page::ReportedByExchange()) {
            SelectLine(m_shownIndex);
            return false;
        }
        if (!error.isEmpty()) {
            // The page comes to the front before the message box opens, so the offending field is
            // visible behind the text.
            ShowPage(page);
            SelectLine(m_shownIndex);
            messageboxes::Warning(this, error);
            return false;
        }
    }
    return true;
}

template <class Record> bool CAccountPageDialog<Record>::SwitchAccount()
{
    m_switching = true;
    // With nothing shown there is nothing to check: the pages are cleared and store nowhere.
    if (m_shownIndex != -1 && !CheckAllPages()) {
        m_switching = false;
        return false;
    }
    if (Record* shown = CurrentAccount()) {
        for (Page* page : ExchangeOrder()) {
            page->SaveCheckedAccount(*shown);
        }
    }
    m_switching = false;
    const int selected = SelectedLine();
    // With nothing selected nothing is shown: the cleared pages must not be stored into the
    // account shown before at the next switch.
    m_shownIndex = selected;
    const Record* next = CurrentAccount();
    for (Page* page : ExchangeOrder()) {
        page->LoadAccount(next);
    }
    SetCtrlState();
    return true;
}

template <class Record> void CAccountPageDialog<Record>::OnOK()
{
    StartUpAccounts();
    // The switch to no account is OK's one check of the shown account's pages and their store
    // into its record; a failed check brings the account back into the list.
    const int shown = m_shownIndex;
    SelectLine(-1);
    if (!SwitchAccount()) {
        return;
    }
    if (!BuildOnOK()) {
        // Nothing is lost: the administrator is back on the account that was shown.
        SelectLine(shown);
        SwitchAccount();
        return;
    }
    EndWithOK();
}

template <class Record> bool CAccountPageDialog<Record>::BuildOnOK()
{
    std::vector<std::uint8_t> block;
    if (BuildAccounts(block)) {
        m_builtBlock = std::move(block);
        return true;
    }
    std::string reason = AccountsBlockProblem(m_groups, m_users);
    if (reason.empty()) {
        reason =
            QCoreApplication::translate("CAccountPageDialog", "数据超出了服务器数据块的容量。").toStdString();
    }
    const std::string line =
        UnsendableLine(QCoreApplication::translate("CAccountPageDialog", "帐户设置").toStdString(), reason);
    if (m_status) {
        m_status(line, LogLineType::Error);
    }
    // Shown in the dialog, which stays open: a line in the log behind it is easily missed.
    messageboxes::Warning(this, QString::fromStdString(line));
    return false;
}

template <class Record> bool CAccountPageDialog<Record>::IsNameTaken(const QString& name, int skipLine)
{
    const std::string utf8 = name.toStdString();
    // Measured in UTF-8 bytes, not characters, so a Chinese name reaches the limit with fewer
    // characters than a Latin one.
    if (!FitsWireText(utf8)) {
        // A block string carries no more: refused here rather than when the block is built.
        messageboxes::Warning(this, QString::fromStdString(TooLongTextMessage()));
        return true;
    }
    // No line has the index npos, so without a skipLine every name counts. A rename passes its own
    // line, which lets an account keep its name.
    const std::size_t skip = skipLine < 0 ? std::string::npos : static_cast<std::size_t>(skipLine);
    if (!m_lines.IsTaken(utf8, skip)) {
        return false;
    }
    messageboxes::Warning(this, TakenNameMessage());
    return true;
}

// Asks once: a name that is refused ends the operation after its message, and the user has to
// start it again.
template <class Record>
std::optional<QString> CAccountPageDialog<Record>::AskFreeName(int textId, int skipLine)
{
    CEnterSomething dialog(textId, CEnterSomething::kOneLinePrompt, this);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QString name = dialog.Text();
    if (IsNameTaken(name, skipLine)) {
        return std::nullopt;
    }
    return name;
}

template <class Record> int CAccountPageDialog<Record>::CheckedSelectedLine()
{
    // The check comes first because the operations that follow end in a switch, which would
    // otherwise fail after the list had already changed.
    return CheckAllPages() ? SelectedLine() : -1;
}

template <class Record> void CAccountPageDialog<Record>::OnCopy()
{
    const int line = CheckedSelectedLine();
    if (line < 0) {
        return;
    }
    constexpr bool kUsers = std::is_same_v<Record, t_user>;
    const std::optional<QString> name =
        AskFreeName(kUsers ? CEnterSomething::kCopyUser : CEnterSomething::kCopyGroup);
    if (!name) {
        return;
    }
    // From the stored record: edits on the pages reach the source by the switch that follows.
    const Record& source = Records()[static_cast<std::size_t>(RecordIndexOfLine(line))];
    if constexpr (kUsers) {
        // The copy is complete before AddRecordAndSelect appends it, so the vector may reallocate
        // even though source refers into it.
        AddRecordAndSelect(CopyUserAccount(source, name->toStdString()));
    } else {
        AddRecordAndSelect(CopyGroupAccount(source, name->toStdString()));
    }
}

template <class Record> void CAccountPageDialog<Record>::OnRename()
{
    const int line = CheckedSelectedLine();
    if (line < 0) {
        return;
    }
    const std::optional<QString> name = AskFreeName(CEnterSomething::kRenameAccount, line);
    if (!name) {
        return;
    }
    const std::string oldName = RenameSelected(*name);
    // Runs with the record already renamed but the pages not yet reloaded, so changes a derived
    // dialog makes here are in place when they are.
    AccountRenamed(oldName, name->toStdString());
    // The renamed line is both shown and selected, so this stores the pages into that record and
    // loads them again from it.
    SwitchAccount();
}

template <class Record> void CAccountPageDialog<Record>::AddRecordAndSelect(Record record)
{
    std::vector<Record>& records = Records();
    // Taken before the record is moved away, which may leave its name empty.
    const QString name = QString::fromStdString(NameOf(record));
    records.push_back(std::move(record));
    RecordsChanged();
    const int line = InsertLine(name, static_cast<int>(records.size() - 1));
    SelectLine(line);
    // InsertLine has already shifted m_shownIndex if needed, so the edits go to the account shown
    // before and the new one is loaded after that.
    SwitchAccount();
}

template <class Record> std::string CAccountPageDialog<Record>::RenameSelected(const QString& name)
{
    const int line = SelectedLine();
    const int index = RecordIndexOfLine(line);
    // Copied before Erase removes the entry, because the caller still needs the old name.
    std::string oldName = m_lines.NameOf(static_cast<std::size_t>(line));
    {
        // Taking out the selected row would otherwise start a switch while m_lines and the widget
        // disagree.
        const QSignalBlocker block(m_list);
        delete m_list->takeItem(line);
    }
    m_lines.Erase(static_cast<std::size_t>(line));
    if (m_shownIndex > line) {
        --m_shownIndex;
    }
    // The line is removed and inserted anew because the new name may sort elsewhere. The record
    // stays at its index in the vector, so the other lines' record indices remain right.
    const int newLine = InsertLine(name, index);
    SelectLine(newLine);
    // The pages still hold this account's values, so the shown index follows it to its new line
    // and the next switch stores them in the right record.
    m_shownIndex = newLine;
    NameOf(Records()[static_cast<std::size_t>(index)]) = name.toStdString();
    RecordsChanged();
    return oldName;
}

template <class Record> void CAccountPageDialog<Record>::RemoveSelected()
{
    const int line = SelectedLine();
    if (line < 0) {
        return;
    }
    // Nothing counts as shown any more, so the switch at the end neither checks the pages nor
    // stores the removed account's values into another record.
    m_shownIndex = -1;
    const int index = RecordIndexOfLine(line);
    std::vector<Record>& records = Records();
    records.erase(records.begin() + index);
    RecordsChanged();
    m_lines.Erase(static_cast<std::size_t>(line));
    // Erasing moves the later records down by one, record 3 becoming record 2 when 2 is erased, so
    // m_lines has to learn which index went.
    m_lines.RecordErased(index);
    {
        const QSignalBlocker block(m_list);
        delete m_list->takeItem(line);
        // The view may select a neighbour when a row goes. Clearing that leaves no account
        // selected, and the switch then empties and disables the pages.
        m_list->clearSelection();
    }
    SwitchAccount();
}

template <class Record> void CAccountPageDialog<Record>::UpdateContextMenu()
{
    const bool selected = SelectedLine() != -1;
    for (QAction* action : m_menu->actions()) {
        // Adding needs no selected account, so its item keeps its state; the items are told apart
        // by object name, which must match the constructor's table.
        if (action->objectName() != QLatin1String("menuAdd")) {
            action->setEnabled(selected);
        }
    }
}

template <class Record> void CAccountPageDialog<Record>::ShowContextMenu(const QPoint& globalPos)
{
    // Item states are refreshed at each opening, since SetCtrlState updates the buttons but not
    // the menu.
    UpdateContextMenu();
    m_menu->exec(globalPos);
}

template <class Record> bool CAccountPageDialog<Record>::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list || watched == m_list->viewport()) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
            if (SelectedLine() != -1) {
                OnRename();
            }
            // F2 is consumed even with nothing selected, so the list never handles the key itself.
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            // An event from the keyboard carries no mouse position of its own, so the menu then
            // opens at the cursor.
            ShowContextMenu(menuEvent->reason() == QContextMenuEvent::Mouse ? menuEvent->globalPos()
                                                                            : QCursor::pos());
            return true;
        }
    }
    return CSAPrefsDialog::eventFilter(watched, event);
}

// The header declares both as extern templates, so code including it relies on these two lines for
// the member definitions.
template class CAccountPageDialog<t_user>;
template class CAccountPageDialog<t_group>;
