#pragma once
// What the users and the groups dialog share: a page-tree dialog whose four pages edit the
// record selected in a sorted account list at the right, with add, remove, rename and copy.
// The dialog works on its own copies of the groups and users; they leave it only through
// BuildAccounts after OK.

#include "accounts/AccountEdits.h"
#include "accounts/AccountLines.h"
#include "accounts/AccountsBlock.h"
#include "accounts/ui/AccountPage.h"
#include "accounts/ui/AccountPageHost.h"
#include "session/DataDialog.h"
#include "ui/common/SAPrefsDialog.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QEvent;
class QListWidget;
class QMenu;
class QPushButton;
class QShowEvent;

template <class Record> class CAccountPageDialog : public CSAPrefsDialog, public CAccountPageHost<Record>
{
public:
    using Page = CAccountPage<Record>;
    struct t_pages
    {
        std::unique_ptr<Page> general;
        std::unique_ptr<Page> sharedFolders;
        std::unique_ptr<Page> speedLimit;
        std::unique_ptr<Page> ipFilter;
    };
    // Builds the four pages for a dialog (tests pass their own).
    using PageFactory = std::function<t_pages(CAccountPageHost<Record>&)>;
    // The factory of a dialog's own pages.
    template <class General, class SharedFolders, class SpeedLimit, class IpFilter>
    static t_pages MakePagesOf(CAccountPageHost<Record>& dialog)
    {
        t_pages pages;
        pages.general = std::make_unique<General>(dialog);
        pages.sharedFolders = std::make_unique<SharedFolders>(dialog);
        pages.speedLimit = std::make_unique<SpeedLimit>(dialog);
        pages.ipFilter = std::make_unique<IpFilter>(dialog);
        return pages;
    }

    ~CAccountPageDialog() override;

    // The accounts block from the server; replaces every record. False when malformed (the
    // dialog then holds no records).
    bool ParseAccounts(const std::uint8_t* data, std::size_t length);
    bool BuildAccounts(std::vector<std::uint8_t>& block) const;
    // The block OK built (once); nullopt before OK.
    std::optional<std::vector<std::uint8_t>> TakeBuiltBlock()
    {
        return std::exchange(m_builtBlock, std::nullopt);
    }
    // Where OK reports a block it cannot build (the dialog then stays open).
    void SetStatusReporter(DataDialogStatus report) { m_status = std::move(report); }
    const std::vector<t_group>& Groups() const { return m_groups; }
    const std::vector<t_user>& Users() const { return m_users; }

    Record* CurrentAccount() override;
    const std::vector<std::string>& GroupNames() const override;
    bool IsLocalConnection() const override { return m_localConnection; }
    bool ShowPage(CSAPrefsSubDlg* page) override { return CSAPrefsDialog::ShowPage(page); }
    void UpdateDialogEnabling() override { SetCtrlState(); }
    void NotifyGroupMembershipChanged(bool hasGroup) override;

    // Fills the list and shows the first account; done by the first show. Public for tests.
    void StartUpAccounts();
    // Checks every page for the shown account; on an error shows that page and the message and
    // puts the list selection back on the shown account.
    bool CheckAllPages();
    // Stores the pages into the shown account and shows the selected one; false (and the
    // selection back on the shown account) when a page check fails.
    bool SwitchAccount();
    void OnOK() override;

    // The operations of the buttons and the context menu.
    virtual void OnAdd() = 0;
    virtual void OnRemove() = 0;
    // Copies the selected account's stored record under a new name.
    void OnCopy();
    void OnRename();

    QListWidget* accountList() const { return m_list; }
    QMenu* contextMenu() const { return m_menu; }
    int ShownIndex() const { return m_shownIndex; }
    // Greys the context menu items that need a selected line.
    void UpdateContextMenu();

protected:
    CAccountPageDialog(QWidget* parent, bool localConnection, const QString& title, const QString& listTitle);

    // Takes the pages and registers them in tree order.
    void InstallPages(t_pages pages);

    void PrepareToShow() override { StartUpAccounts(); }
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The message for a name that is taken.
    virtual QString TakenNameMessage() const = 0;
    // After the selected account was renamed, before the pages show it again.
    virtual void AccountRenamed(const std::string& /*oldName*/, const std::string& /*newName*/) {}

    std::vector<Record>& Records();
    static std::string& NameOf(Record& record);
    Page* GeneralPage() const { return m_pages.general.get(); }

    // -1 when no line is selected.
    int SelectedLine() const;
    // The selected line once every page passed its check; -1 when a check failed (the message
    // shown) or no line is selected.
    int CheckedSelectedLine();
    // Selects a line (-1: none) without running the selection change.
    void SelectLine(int line);
    int RecordIndexOfLine(int line) const;
    // Shows the taken-name message and answers true when `name` equals a line's name (the line
    // `skipLine` left out); refuses a name longer than the block carries the same way.
    bool IsNameTaken(const QString& name, int skipLine = -1);
    // Asks for a name with one of CEnterSomething's texts; nullopt when cancelled or when the name
    // is taken (the message shown).
    std::optional<QString> AskFreeName(int textId, int skipLine = -1);
    // Appends the record, adds its line in sorted place, selects it and runs the selection
    // change.
    void AddRecordAndSelect(Record record);
    // Gives the selected line and its record the new name and makes it the shown line; the
    // caller runs the selection change. Answers the old name.
    std::string RenameSelected(const QString& name);
    // Erases the selected line's record unstored and runs the selection change.
    void RemoveSelected();
    void SetCtrlState();

    std::vector<t_group> m_groups;
    std::vector<t_user> m_users;

private:
    // Check order: general, speed limits, shared folders, address filter.
    std::array<Page*, 4> CheckOrder() const;
    // Store and load order: general, speed limits, shared folders, address filter.
    std::array<Page*, 4> ExchangeOrder() const { return CheckOrder(); }
    int InsertLine(const QString& name, int recordIndex);
    // Every record on its line, in list order: one sort, one insertion into the list.
    void FillLines();
    void RecordsChanged() { m_groupNames.reset(); }
    void ShowContextMenu(const QPoint& globalPos);

    // Builds the block at OK; when it cannot be built, says why in the status log.
    bool BuildOnOK();

    bool m_localConnection;
    DataDialogStatus m_status;
    std::optional<std::vector<std::uint8_t>> m_builtBlock;
    bool m_accountsStarted = false;
    int m_shownIndex = -1;
    bool m_switching = false;
    t_pages m_pages;
    // What the list shows, line by line, with the record of each line.
    CAccountLines m_lines;
    // GroupNames, sorted once until the groups change.
    mutable std::optional<std::vector<std::string>> m_groupNames;
    QListWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_rename;
    QPushButton* m_copy;
    QMenu* m_menu;
};

extern template class CAccountPageDialog<t_user>;
extern template class CAccountPageDialog<t_group>;
