#pragma once
// The shared folders page of the users and the groups dialog: the account's folders in a list
// (path and aliases, the home folder marked), the rights of the selected folder, and add,
// remove, rename, set as home and edit aliases. Folder edits go straight into the dialog's
// current record; the rights boxes are stored into their folder whenever the selection moves.

#include "accounts/FolderRules.h"
#include "accounts/ui/AccountPage.h"
#include "accounts/ui/AccountPageHost.h"

#include <QIcon>
#include <QString>
#include <array>
#include <type_traits>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class t_group;
class t_user;

template <class Record> class CSharedFoldersPage : public CAccountPage<Record>
{
public:
    ~CSharedFoldersPage() override;

    QString CheckPage() override;
    void SaveAccount(Record& account) override;
    void LoadAccount(const Record* account) override;
    void UpdateEnabling() override;

    // The texts the page shows itself.
    static QString NewFolderText();
    static QString ChooseFolderTitle();
    static QString ChooseFolderMessage();
    static QString HomeAliasMessage();

protected:
    explicit CSharedFoldersPage(CAccountPageHost<Record>& dialog, QWidget* parent);

    void DoDataExchange(CDataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr bool kGroupPage = std::is_same_v<Record, t_group>;
    static constexpr std::size_t kBoxCount = kGroupPage ? kFolderRightCount : kFolderRightCount - 1;

    t_group* account();
    QTreeWidgetItem* selectedLine() const;
    t_sharedfolder* folderOf(QTreeWidgetItem* line);
    QTreeWidgetItem* makeLine(const QString& text, int index, bool home) const;
    // Inserts a line in sorted place: O(log n) to find it.
    QTreeWidgetItem* addLine(const QString& text, int index, bool home);
    void readRights();
    void showRights();
    void onSelectionChanged();
    void onDoubleClicked(QTreeWidgetItem* line, int column);
    void onPathEdited(int row, const QString& text);

    void addFolder();
    void removeFolder();
    void renameFolder();
    void setHomeFolder();
    void editAliases();
    void choosePath(QTreeWidgetItem* line);
    void showMenu(const QPoint& position);

    CAccountPageHost<Record>& m_dialog;
    QTreeWidget* m_list;
    std::array<QCheckBox*, kBoxCount> m_boxes{};
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_rename;
    QPushButton* m_home;
    QMenu* m_menu;
    QAction* m_menuAdd;
    QAction* m_menuRemove;
    QAction* m_menuRename;
    QAction* m_menuHome;
    QAction* m_menuAliases;
    // Made once: a line shares them instead of painting its own.
    QIcon m_folderIcon;
    QIcon m_homeIcon;

    t_folderrights m_rights{};
    // The line whose folder the rights boxes show, null for none.
    QTreeWidgetItem* m_rightsLine = nullptr;
};

extern template class CSharedFoldersPage<t_user>;
extern template class CSharedFoldersPage<t_group>;
