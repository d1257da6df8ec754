/*
 * Edits the shared folders of the selected user or group, with one code body for both record
 * types. Each list line carries the index of its folder in the account's vector, because the lines
 * are sorted and the vector is not. Paths, aliases and the home mark are written to the account at
 * once. Rights wait in the check boxes and m_rights, and reach the folder when the selection
 * changes or SaveAccount runs. m_rightsLine remembers whose rights the boxes show, so it must be
 * reset before that line is destroyed.
 */
#include "accounts/ui/SharedFoldersPage.h"

#include "accounts/Group.h"
#include "accounts/User.h"
#include "accounts/ui/EnterSomething.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/MessageBoxes.h"
#include "ui/common/Icons.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

namespace {

// Item data role holding a line's index in the account's folders vector. It has to be renumbered
// whenever a folder is erased from the vector.
constexpr int kIndexRole = Qt::UserRole;

// Describes one rights box: the right it stands for, its untranslated label and its object name.
// The right's numeric value is also the box's position in m_boxes and m_rights.
struct t_boxlabel
{
    FolderRight right;
    const char* text;
    const char* name;
};

constexpr t_boxlabel kFileBoxes[] = {
    {FolderRight::Read, QT_TRANSLATE_NOOP("CSharedFoldersPage", "读取"), "readBox"},
    {FolderRight::Write, QT_TRANSLATE_NOOP("CSharedFoldersPage", "写入"), "writeBox"},
    {FolderRight::Delete, QT_TRANSLATE_NOOP("CSharedFoldersPage", "删除"), "deleteBox"},
    {FolderRight::Append, QT_TRANSLATE_NOOP("CSharedFoldersPage", "追加"), "appendBox"},
};
constexpr t_boxlabel kDirBoxes[] = {
    {FolderRight::CreateDirs, QT_TRANSLATE_NOOP("CSharedFoldersPage", "创建"), "createDirsBox"},
    {FolderRight::DeleteDirs, QT_TRANSLATE_NOOP("CSharedFoldersPage", "删除"), "deleteDirsBox"},
    {FolderRight::ListDirs, QT_TRANSLATE_NOOP("CSharedFoldersPage", "列表"), "listDirsBox"},
    {FolderRight::IncludeSubdirs, QT_TRANSLATE_NOOP("CSharedFoldersPage", "+ 子目录"), "subdirsBox"},
};

QIcon folderIcon()
{
    return icons::Make(icons::Kind::RowFolder);
}

// The folder image with a small house on it: the account's root.
QIcon homeFolderIcon()
{
    QIcon icon;
    // The drawing is laid out on a 16 by 16 grid and scaled for each size, so at 32 pixels every
    // coordinate is doubled. Drawing each size afresh avoids enlarging a small bitmap.
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        p.setPen(QPen(QColor(150, 110, 0), 0.8));
        p.setBrush(QColor(250, 205, 60));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 3, 5, 2));
        QPainterPath roof;
        roof.moveTo(4, 10);
        roof.lineTo(8.5, 5.5);
        roof.lineTo(13, 10);
        roof.closeSubpath();
        p.setPen(QPen(QColor(120, 20, 20), 0.8));
        p.setBrush(QColor(200, 40, 40));
        p.drawPath(roof);
        p.setBrush(QColor(255, 255, 255));
        p.setPen(QPen(QColor(90, 90, 90), 0.8));
        p.drawRect(QRectF(5.5, 10, 6, 4.5));
        p.setBrush(QColor(120, 70, 20));
        p.drawRect(QRectF(7.7, 11.5, 1.8, 3));
        // The painter has to let go of the pixmap before the icon takes it over.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// In-place editing of a folder path: the page decides what a finished edit changes, so the
// delegate hands the text over instead of writing it into the line. A cancelled edit never
// reaches setModelData.
class CFolderPathDelegate : public QStyledItemDelegate
{
public:
    CFolderPathDelegate(std::function<void(int, const QString&)> edited, QObject* parent)
        : QStyledItemDelegate(parent), m_edited(std::move(edited))
    {}

    // The list is flat, so index.row() is also the top-level item number that onPathEdited looks
    // up. The model is left untouched here; a refused text therefore leaves the line as it was.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            m_edited(index.row(), edit->text());
        }
    }

private:
    std::function<void(int, const QString&)> m_edited;
};

QPushButton* button(QWidget* parent, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QAction* action(QMenu* menu, const QString& text, const char* name)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

// The translation context is written out because moc does not support class templates; users and
// groups thus share one set of translations.
template <class Record> QString CSharedFoldersPage<Record>::NewFolderText()
{
    return QCoreApplication::translate("CSharedFoldersPage", "<新目录>");
}

template <class Record> QString CSharedFoldersPage<Record>::ChooseFolderTitle()
{
    return QCoreApplication::translate("CSharedFoldersPage",
                                       "请选择一个将会被添加到选定用户帐户的文件夹列表中的文件夹。");
}

template <class Record> QString CSharedFoldersPage<Record>::ChooseFolderMessage()
{
    return QCoreApplication::translate("CSharedFoldersPage", "请选择一个文件夹!");
}

template <class Record> QString CSharedFoldersPage<Record>::HomeAliasMessage()
{
    return QCoreApplication::translate("CSharedFoldersPage",
                                       "无法为主目录设置别名，因为这将会创建一个递归目录结构。");
}

namespace {
// lupdate does not read a template constructor's initialisers: the labels are marked here.
constexpr const char* kAddLabel = QT_TRANSLATE_NOOP("CSharedFoldersPage", "添加(&D)");
constexpr const char* kRemoveLabel = QT_TRANSLATE_NOOP("CSharedFoldersPage", "移除(&V)");
constexpr const char* kRenameLabel = QT_TRANSLATE_NOOP("CSharedFoldersPage", "重命名(&M)");
constexpr const char* kHomeLabel = QT_TRANSLATE_NOOP("CSharedFoldersPage", "设为主目录(&H)");
} // namespace

// Builds the list, the rights boxes, the buttons and the context menu, then connects them and
// leaves everything disabled until an account is shown. Both instantiations run this code; the
// parts for groups alone are chosen at compile time through kGroupPage.
template <class Record>
CSharedFoldersPage<Record>::CSharedFoldersPage(CAccountPageHost<Record>& dialog, QWidget* parent)
    : CAccountPage<Record>(parent), m_dialog(dialog), m_list(new QTreeWidget(this)),
      m_add(button(this, QCoreApplication::translate("CSharedFoldersPage", kAddLabel), "addButton")),
      m_remove(button(this, QCoreApplication::translate("CSharedFoldersPage", kRemoveLabel), "removeButton")),
      m_rename(button(this, QCoreApplication::translate("CSharedFoldersPage", kRenameLabel), "renameButton")),
      m_home(button(this, QCoreApplication::translate("CSharedFoldersPage", kHomeLabel), "homeButton")),
      m_menu(new QMenu(this)), m_folderIcon(folderIcon()), m_homeIcon(homeFolderIcon())
{
    m_list->setObjectName(QStringLiteral("folderList"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QCoreApplication::translate("CSharedFoldersPage", "目录"),
                             QCoreApplication::translate("CSharedFoldersPage", "别名")});
    m_list->setColumnWidth(0, 120);
    m_list->setColumnWidth(1, 200);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true); // one line of text and an icon each: no per-row layout
    m_list->setItemsExpandable(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Editing starts solely through editItem calls. With the built-in triggers a double click
    // would open the editor by itself, besides what onDoubleClicked does.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Just the path column gets this delegate. The callback captures the page, which is why the
    // destructor has to detach it.
    m_list->setItemDelegateForColumn(
        0,
        new CFolderPathDelegate([this](int row, const QString& text) { onPathEdited(row, text); }, m_list));
    m_list->installEventFilter(this);

    auto* files = new QGroupBox(QCoreApplication::translate("CSharedFoldersPage", "文件"), this);
    auto* filesLayout = new QVBoxLayout(files);
    auto* dirs = new QGroupBox(QCoreApplication::translate("CSharedFoldersPage", "目录"), this);
    auto* dirsLayout = new QVBoxLayout(dirs);
    auto addBox = [this](QWidget* parentBox, QVBoxLayout* layout, const t_boxlabel& label) {
        auto* box = new QCheckBox(QCoreApplication::translate("CSharedFoldersPage", label.text), parentBox);
        box->setObjectName(QString::fromLatin1(label.name));
        layout->addWidget(box);
        // Filed by the right's value, not by the order of creation. Loops over m_boxes use every
        // entry without a null test, so each slot needs a box by the end of the constructor.
        m_boxes[static_cast<std::size_t>(label.right)] = box;
    };
    for (const t_boxlabel& label : kFileBoxes) {
        addBox(files, filesLayout, label);
    }
    for (const t_boxlabel& label : kDirBoxes) {
        addBox(dirs, dirsLayout, label);
    }
    filesLayout->addStretch(1);
    dirsLayout->addStretch(1);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_add, m_remove, m_rename, m_home}) {
        buttons->addWidget(b);
    }
    buttons->addStretch(1);

    auto* rightsRow = new QHBoxLayout;
    rightsRow->addWidget(files);
    rightsRow->addWidget(dirs);
    rightsRow->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(rightsRow);
    // Automatic creation is offered for groups alone; it goes under the other boxes, outside both
    // frames.
    if constexpr (kGroupPage) {
        t_boxlabel autoCreate{FolderRight::AutoCreate, QT_TRANSLATE_NOOP("CSharedFoldersPage", "自动创建"),
                              "autoCreateBox"};
        auto* row = new QVBoxLayout;
        addBox(this, row, autoCreate);
        layout->addLayout(row);
    }
    auto* note = new QLabel(this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    QString text = QCoreApplication::translate(
        "CSharedFoldersPage", "别名会让文件夹同时出现在给定的位置。别名必须是完整的逻辑路径，"
                              "一个文件夹的多个别名之间用“|”分隔。请不要创建递归的目录结构。");
    if constexpr (kGroupPage) {
        text += QCoreApplication::translate("CSharedFoldersPage",
                                            "\n你可以在文件夹名称中使用“:u”作为用户名的占位符。");
    }
    note->setText(text);
    layout->addWidget(note);

    m_menuAdd = action(m_menu, QCoreApplication::translate("CSharedFoldersPage", "添加(&A)"), "menuAdd");
    m_menuRemove =
        action(m_menu, QCoreApplication::translate("CSharedFoldersPage", "移除(&R)"), "menuRemove");
    m_menuRename =
        action(m_menu, QCoreApplication::translate("CSharedFoldersPage", "重命名(&N)"), "menuRename");
    m_menuHome =
        action(m_menu, QCoreApplication::translate("CSharedFoldersPage", "设为主目录(&H)"), "menuHome");
    // Aliases have no button: this entry and a double click on the alias column are the ways to
    // edit them.
    m_menuAliases =
        action(m_menu, QCoreApplication::translate("CSharedFoldersPage", "编辑别名(&E)"), "menuAliases");

    QObject::connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { onSelectionChanged(); });
    QObject::connect(m_list, &QTreeWidget::itemDoubleClicked, this,
                     [this](QTreeWidgetItem* line, int column) { onDoubleClicked(line, column); });
    QObject::connect(m_list, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& position) { showMenu(position); });
    // Append depends on Write, so the new state is first read into m_rights, where UpdateEnabling
    // looks for it. The clicked signal is used because it comes from the user's action and not
    // from showRights setting the box.
    QObject::connect(m_boxes[static_cast<std::size_t>(FolderRight::Write)], &QCheckBox::clicked, this,
                     [this] {
                         readRights();
                         UpdateEnabling();
                     });
    QObject::connect(m_add, &QPushButton::clicked, this, [this] { addFolder(); });
    QObject::connect(m_remove, &QPushButton::clicked, this, [this] { removeFolder(); });
    QObject::connect(m_rename, &QPushButton::clicked, this, [this] { renameFolder(); });
    QObject::connect(m_home, &QPushButton::clicked, this, [this] { setHomeFolder(); });
    QObject::connect(m_menuAdd, &QAction::triggered, this, [this] { addFolder(); });
    QObject::connect(m_menuRemove, &QAction::triggered, this, [this] { removeFolder(); });
    QObject::connect(m_menuRename, &QAction::triggered, this, [this] { renameFolder(); });
    QObject::connect(m_menuHome, &QAction::triggered, this, [this] { setHomeFolder(); });
    QObject::connect(m_menuAliases, &QAction::triggered, this, [this] { editAliases(); });

    // The dialog is still being built: it enables the page at its start-up.
    for (QWidget* control : std::initializer_list<QWidget*>{m_list, m_add, m_remove, m_rename, m_home}) {
        control->setEnabled(false);
    }
    for (QCheckBox* box : m_boxes) {
        box->setEnabled(false);
    }
}

template <class Record> CSharedFoldersPage<Record>::~CSharedFoldersPage()
{
    // A path editor still open commits its text as it closes, after this page is gone: from
    // here on the list's own delegate takes it.
    m_list->setItemDelegateForColumn(0, nullptr);
}

// Returned as a t_group pointer for users too, so that the rest of the page can work on folders
// and groupName without knowing the record type. Null when nothing is selected in the dialog.
template <class Record> t_group* CSharedFoldersPage<Record>::account()
{
    return m_dialog.CurrentAccount();
}

template <class Record> QTreeWidgetItem* CSharedFoldersPage<Record>::selectedLine() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Finds the folder behind a line through its stored index. Gives null without an account, without
// a line or for an index outside the vector, so callers can pass a null line. The pointer goes
// into the vector and is invalid after a folder is added or erased: fetch it again instead of
// keeping it.
template <class Record> t_sharedfolder* CSharedFoldersPage<Record>::folderOf(QTreeWidgetItem* line)
{
    t_group* current = account();
    if (current == nullptr || line == nullptr) {
        return nullptr;
    }
    const int index = line->data(0, kIndexRole).toInt();
    if (index < 0 || index >= static_cast<int>(current->folders.size())) {
        return nullptr;
    }
    return &current->folders[static_cast<std::size_t>(index)];
}

// Creates a line that belongs to no list yet; the caller inserts it. The editable flag is needed
// for editItem to open an editor on it.
template <class Record>
QTreeWidgetItem* CSharedFoldersPage<Record>::makeLine(const QString& text, int index, bool home) const
{
    auto* line = new QTreeWidgetItem;
    line->setText(0, text);
    line->setData(0, kIndexRole, index);
    line->setIcon(0, home ? m_homeIcon : m_folderIcon);
    line->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    return line;
}

template <class Record>
QTreeWidgetItem* CSharedFoldersPage<Record>::addLine(const QString& text, int index, bool home)
{
    // The list keeps its lines in ascending order of their text: a new line goes after every
    // line that does not sort after it.
    int low = 0;
    // Binary search for the insertion point. With lines a, b, c and the new text B, middle is 1
    // and b compares equal, so low becomes 2; then c sorts after B, high becomes 2, and B goes in
    // at position 2, behind b.
    int high = m_list->topLevelItemCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (QString::compare(m_list->topLevelItem(middle)->text(0), text, Qt::CaseInsensitive) <= 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    QTreeWidgetItem* line = makeLine(text, index, home);
    m_list->insertTopLevelItem(low, line);
    return line;
}

// Pairs each box with the entry of m_rights at the same position; the exchange's direction decides
// which side is copied to the other.
template <class Record> void CSharedFoldersPage<Record>::DoDataExchange(CDataExchange& dx)
{
    for (std::size_t i = 0; i < kBoxCount; ++i) {
        dx.Check(m_boxes[i], m_rights[i]);
    }
}

// Copies the boxes into m_rights only. Storing them in a folder is a separate step, made with
// StoreRights.
template <class Record> void CSharedFoldersPage<Record>::readRights()
{
    this->UpdateData(CDataExchange::Direction::Save);
}

template <class Record> void CSharedFoldersPage<Record>::showRights()
{
    this->UpdateData(CDataExchange::Direction::Load);
}

// Sets what can be used from the account, the selected line and m_rights. It does not read the
// boxes, so m_rights must be current before the call. Without a line the rights are cleared and
// shown as unticked, so the boxes don't keep those of a folder no longer selected.
template <class Record> void CSharedFoldersPage<Record>::UpdateEnabling()
{
    const bool hasAccount = account() != nullptr;
    m_list->setEnabled(hasAccount);
    m_add->setEnabled(hasAccount);
    const bool hasLine = hasAccount && selectedLine() != nullptr;
    if (!hasLine) {
        m_rights.fill(0);
        showRights();
    }
    for (QCheckBox* box : m_boxes) {
        box->setEnabled(hasLine);
    }
    // Must follow the loop, which enables every box alike: Append is usable only while Write is
    // set.
    m_boxes[static_cast<std::size_t>(FolderRight::Append)]->setEnabled(
        hasLine && m_rights[static_cast<std::size_t>(FolderRight::Write)] != 0);
    m_remove->setEnabled(hasLine);
    m_rename->setEnabled(hasLine);
    m_home->setEnabled(hasLine);
}

template <class Record> void CSharedFoldersPage<Record>::LoadAccount(const Record* record)
{
    // Clearing the list destroys the line this points to. Reset first, it also prevents the old
    // boxes from being stored in a folder of the newly shown account.
    m_rightsLine = nullptr;
    m_rights.fill(0);
    {
        // Keeps onSelectionChanged from running while the list is half filled and its lines may
        // not match the current account.
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        if (record != nullptr) {
            // The order addLine gives, line by line, from one stable sort and one insertion.
            const std::size_t count = record->folders.size();
            std::vector<QString> paths;
            paths.reserve(count);
            for (const t_sharedfolder& folder : record->folders) {
                paths.push_back(QString::fromStdString(folder.path));
            }
            // Sorts positions instead of folders, leaving the account's own order alone. For the
            // paths D:\b, C:\a, d:\B the order becomes 1, 0, 2: the two that differ only in case
            // keep their sequence, and each line still stores its original index.
            std::vector<std::size_t> order(count);
            std::iota(order.begin(), order.end(), std::size_t{0});
            std::stable_sort(order.begin(), order.end(), [&paths](std::size_t a, std::size_t b) {
                return QString::compare(paths[a], paths[b], Qt::CaseInsensitive) < 0;
            });
            QList<QTreeWidgetItem*> lines;
            lines.reserve(static_cast<qsizetype>(count));
            for (std::size_t i : order) {
                const t_sharedfolder& folder = record->folders[i];
                QTreeWidgetItem* line = makeLine(paths[i], static_cast<int>(i), folder.isHome != 0);
                line->setText(1, QString::fromStdString(JoinAliases(folder.aliases)));
                lines.push_back(line);
            }
            m_list->addTopLevelItems(lines);
        }
        m_list->clearSelection();
    }
    showRights();
}

// Only the selected line's rights can still be pending: those of other lines were stored when the
// selection left them, and the remaining edits are already in the account. The index is checked
// against the record passed in, and without a selected line nothing is written.
template <class Record> void CSharedFoldersPage<Record>::SaveAccount(Record& record)
{
    QTreeWidgetItem* line = selectedLine();
    if (line == nullptr) {
        return;
    }
    const int index = line->data(0, kIndexRole).toInt();
    if (index < 0 || index >= static_cast<int>(record.folders.size())) {
        return;
    }
    readRights();
    StoreRights(record.folders[static_cast<std::size_t>(index)], m_rights, kGroupPage);
}

template <class Record> QString CSharedFoldersPage<Record>::CheckPage()
{
    t_group* current = account();
    if (current == nullptr) {
        return {};
    }
    // A home folder of its own is demanded only from a user without a group. Groups, and users who
    // belong to one, may do without.
    const bool needsHome = !kGroupPage && current->groupName.empty();
    const t_foldercheck check = CheckSharedFolders(current->folders, needsHome);
    if (check.result == FolderCheck::Ok) {
        return {};
    }
    m_list->setFocus();
    // These two results concern the list as a whole, so check.folder names no line to select. For
    // the others it is an index into folders, compared with each line's stored index because the
    // row number may differ.
    if (check.result != FolderCheck::NoFolders && check.result != FolderCheck::NoHome) {
        // The line of the folder at fault, so the administrator sees which one it is.
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* line = m_list->topLevelItem(i);
            if (line->data(0, kIndexRole).toInt() == static_cast<int>(check.folder)) {
                m_list->setCurrentItem(line);
                break;
            }
        }
    }
    return QString::fromStdString(FolderCheckMessage(check.result));
}

// Moves the boxes from one folder to the next. When the signal arrives they still show the
// previous line's rights, so those are read and stored before m_rightsLine changes; in the other
// order they would overwrite the new folder's rights. When the selection becomes empty,
// UpdateEnabling clears the boxes.
template <class Record> void CSharedFoldersPage<Record>::onSelectionChanged()
{
    if (t_sharedfolder* previous = folderOf(m_rightsLine)) {
        readRights();
        StoreRights(*previous, m_rights, kGroupPage);
    }
    m_rightsLine = selectedLine();
    if (const t_sharedfolder* folder = folderOf(m_rightsLine)) {
        m_rights = RightsOf(*folder);
        showRights();
    }
    UpdateEnabling();
}

template <class Record> void CSharedFoldersPage<Record>::addFolder()
{
    t_group* current = account();
    if (current == nullptr) {
        return;
    }
    // The first folder becomes the home folder, except for a user who belongs to a group. A second
    // or later folder never does so by being added.
    const bool home = m_list->topLevelItemCount() == 0 && (kGroupPage || current->groupName.empty());
    current->folders.push_back(NewSharedFolder(home));
    // The new folder is last in the vector whatever row its line gets: with three folders present
    // its index is 3. It must be in the vector before the line is selected, since
    // onSelectionChanged looks it up to load its rights.
    QTreeWidgetItem* line = addLine(NewFolderText(), static_cast<int>(current->folders.size()) - 1, home);
    m_list->setCurrentItem(line);
    line->setSelected(true);
    // Giving up the choice of a path does not undo the addition; the folder and its line stay.
    choosePath(line);
}

template <class Record> void CSharedFoldersPage<Record>::onDoubleClicked(QTreeWidgetItem* line, int column)
{
    // The actions below work on the selected line, so a double click counts only if it hit that
    // line.
    if (account() == nullptr || line == nullptr || selectedLine() != line) {
        return;
    }
    if (column == 1) {
        editAliases();
    } else {
        choosePath(line);
    }
}

template <class Record> void CSharedFoldersPage<Record>::choosePath(QTreeWidgetItem* line)
{
    if (!m_dialog.IsLocalConnection()) {
        // The folders are on the server's machine: the path is typed.
        m_list->editItem(line, 0);
        return;
    }
    const std::optional<QString> chosen = filedialogs::Folder(this, ChooseFolderTitle(), line->text(0));
    if (!chosen || chosen->isEmpty()) {
        return;
    }
    // Looked up after the folder dialog has closed, so no pointer into the vector is held while it
    // runs. A cancelled or empty choice leaves both path and line as they were.
    if (t_sharedfolder* folder = folderOf(line)) {
        folder->path = chosen->toStdString();
        line->setText(0, *chosen);
    }
}

// Receives the text of a finished in-place edit and writes it to the folder and the line together.
// An empty text changes neither and brings a warning. A row that no longer exists yields a null
// line, which folderOf turns into a null folder.
template <class Record> void CSharedFoldersPage<Record>::onPathEdited(int row, const QString& text)
{
    QTreeWidgetItem* line = m_list->topLevelItem(row);
    t_sharedfolder* folder = folderOf(line);
    if (folder == nullptr) {
        return;
    }
    if (text.isEmpty()) {
        // Not from inside the editor's commit: the box would open while the editor closes.
        QTimer::singleShot(0, this, [this] { messageboxes::Warning(this, ChooseFolderMessage()); });
        return;
    }
    folder->path = text.toStdString();
    line->setText(0, text);
}

// Opens the in-place editor even on a local connection, where choosePath would show the folder
// dialog. It changes the stored path; no directory is renamed here.
template <class Record> void CSharedFoldersPage<Record>::renameFolder()
{
    if (QTreeWidgetItem* line = selectedLine(); line != nullptr && account() != nullptr) {
        m_list->editItem(line, 0);
    }
}

template <class Record> void CSharedFoldersPage<Record>::removeFolder()
{
    t_group* current = account();
    QTreeWidgetItem* line = selectedLine();
    if (current == nullptr || line == nullptr) {
        return;
    }
    // Read before the line is deleted, as both the erasure and the renumbering below need it.
    const int erased = line->data(0, kIndexRole).toInt();
    m_rightsLine = nullptr;
    {
        // Deleting a selected line changes the selection. Unblocked, onSelectionChanged would run
        // while the lines' indices and the vector disagree; the UpdateEnabling call at the end
        // does its share instead.
        const QSignalBlocker blocker(m_list);
        delete line;
        m_list->clearSelection();
    }
    if (erased >= 0 && erased < static_cast<int>(current->folders.size())) {
        current->folders.erase(current->folders.begin() + erased);
    }
    // Closes the gap left in the numbering: after folder 1 of 0, 1, 2, 3 is erased, the lines
    // holding 2 and 3 get 1 and 2. Skipping this would make them show and edit the wrong folder.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* other = m_list->topLevelItem(i);
        const int index = other->data(0, kIndexRole).toInt();
        if (index > erased) {
            other->setData(0, kIndexRole, index - 1);
        }
    }
    UpdateEnabling();
}

template <class Record> void CSharedFoldersPage<Record>::setHomeFolder()
{
    t_group* current = account();
    QTreeWidgetItem* line = selectedLine();
    if (current == nullptr || line == nullptr) {
        return;
    }
    // Only the lines of home folders change their icon: one repaint each, not one per line.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* other = m_list->topLevelItem(i);
        if (const t_sharedfolder* folder = folderOf(other); folder != nullptr && folder->isHome != 0) {
            other->setIcon(0, m_folderIcon);
        }
    }
    // Follows the icon loop, which finds the former home lines by their isHome flags and so needs
    // them before they change.
    MakeHomeFolder(current->folders, static_cast<std::size_t>(line->data(0, kIndexRole).toInt()));
    line->setIcon(0, m_homeIcon);
}

template <class Record> void CSharedFoldersPage<Record>::editAliases()
{
    QTreeWidgetItem* line = selectedLine();
    const t_sharedfolder* folder = folderOf(line);
    if (folder == nullptr) {
        return;
    }
    if (folder->isHome) {
        messageboxes::Warning(this, HomeAliasMessage());
        return;
    }
    CEnterSomething input(CEnterSomething::kEditAliases, CEnterSomething::kTallPrompt, this);
    // Lets the user remove all aliases by emptying the text, which the input dialog would
    // otherwise refuse.
    input.SetAllowEmpty(true);
    input.SetText(line->text(1));
    if (input.exec() != QDialog::Accepted) {
        return;
    }
    // The line and the folder are both filled from the normalised text, so the list shows what is
    // stored. The folder is looked up anew because the dialog ran its own event loop in between.
    const std::string aliases = NormaliseAliasText(input.Text().toStdString());
    line->setText(1, QString::fromStdString(aliases));
    if (t_sharedfolder* edited = folderOf(line)) {
        edited->aliases = SplitAliases(aliases);
    }
}

template <class Record> void CSharedFoldersPage<Record>::showMenu(const QPoint& position)
{
    const bool hasAccount = account() != nullptr;
    const bool hasLine = hasAccount && selectedLine() != nullptr;
    m_menuAdd->setEnabled(hasAccount);
    for (QAction* a : {m_menuRemove, m_menuRename, m_menuHome, m_menuAliases}) {
        a->setEnabled(hasLine);
    }
    // The position is relative to the list's viewport, below the header, and must be mapped from
    // there.
    m_menu->exec(m_list->viewport()->mapToGlobal(position));
}

template <class Record> bool CSharedFoldersPage<Record>::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        // While a path is being edited the editor has the focus; F2 then does nothing.
        if (QApplication::focusWidget() == m_list) {
            renameFolder();
        }
        // F2 is swallowed in either case, so the list itself never handles it; all other events go
        // on to the base class.
        return true;
    }
    return CAccountPage<Record>::eventFilter(watched, event);
}

// The member bodies are in this source file, so the two record types in use are instantiated here
// for other sources to link against. A further record type would need its own line.
template class CSharedFoldersPage<t_user>;
template class CSharedFoldersPage<t_group>;
