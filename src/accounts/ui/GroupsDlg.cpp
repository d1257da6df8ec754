#include "accounts/ui/GroupsDlg.h"

#include "accounts/ui/AccountPagePlaceholder.h"
#include "accounts/ui/DeleteGroupInUseDlg.h"
#include "accounts/ui/EnterSomething.h"

// Pages are picked up as their files land; until then an empty page holds the place.
#if __has_include("accounts/ui/GroupsDlgGeneral.h")
#include "accounts/ui/GroupsDlgGeneral.h"
#else
using CGroupsDlgGeneral = CAccountPagePlaceholder<t_group>;
#endif
#if __has_include("accounts/ui/GroupsDlgSharedFolders.h")
#include "accounts/ui/GroupsDlgSharedFolders.h"
#else
using CGroupsDlgSharedFolders = CAccountPagePlaceholder<t_group>;
#endif
#if __has_include("accounts/ui/GroupsDlgSpeedLimit.h")
#include "accounts/ui/GroupsDlgSpeedLimit.h"
#else
using CGroupsDlgSpeedLimit = CAccountPagePlaceholder<t_group>;
#endif
#if __has_include("accounts/ui/GroupsDlgIpFilter.h")
#include "accounts/ui/GroupsDlgIpFilter.h"
#else
using CGroupsDlgIpFilter = CAccountPagePlaceholder<t_group>;
#endif

CGroupsDlg::CGroupsDlg(QWidget* parent, bool localConnection)
    : CGroupsDlg(parent, localConnection, &MakePages)
{}

CGroupsDlg::CGroupsDlg(QWidget* parent, bool localConnection, const PageFactory& makePages)
    : CAccountPageDialog<t_group>(parent, localConnection, QStringLiteral("组"), QStringLiteral("组(&G)"))
{
    setObjectName(QStringLiteral("groupsDialog"));
    InstallPages(makePages(*this));
}

CGroupsDlg::t_pages CGroupsDlg::MakePages(CAccountPageHost<t_group>& dialog)
{
    t_pages pages;
    pages.general = std::make_unique<CGroupsDlgGeneral>(dialog);
    pages.sharedFolders = std::make_unique<CGroupsDlgSharedFolders>(dialog);
    pages.speedLimit = std::make_unique<CGroupsDlgSpeedLimit>(dialog);
    pages.ipFilter = std::make_unique<CGroupsDlgIpFilter>(dialog);
    return pages;
}

QString CGroupsDlg::TakenNameText()
{
    return QStringLiteral("你不可以输入一个已存在的组名");
}

void CGroupsDlg::OnAdd()
{
    if (!CheckAllPages()) {
        return;
    }
    CEnterSomething dialog(CEnterSomething::kAddGroup, CEnterSomething::kOneLinePrompt, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const QString name = dialog.Text();
    if (IsNameTaken(name)) {
        return;
    }
    AddRecordAndSelect(NewGroupAccount(name.toStdString()));
}

void CGroupsDlg::OnCopy()
{
    if (!CheckAllPages()) {
        return;
    }
    const int line = SelectedLine();
    if (line < 0) {
        return;
    }
    CEnterSomething dialog(CEnterSomething::kCopyGroup, CEnterSomething::kOneLinePrompt, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const QString name = dialog.Text();
    if (IsNameTaken(name)) {
        return;
    }
    const t_group& source = m_groups[static_cast<std::size_t>(RecordIndexOfLine(line))];
    AddRecordAndSelect(CopyGroupAccount(source, name.toStdString()));
}

void CGroupsDlg::OnRename()
{
    if (!CheckAllPages()) {
        return;
    }
    const int line = SelectedLine();
    if (line < 0) {
        return;
    }
    CEnterSomething dialog(CEnterSomething::kRenameAccount, CEnterSomething::kOneLinePrompt, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const QString name = dialog.Text();
    if (IsNameTaken(name, line)) {
        return;
    }
    const std::string oldName = RenameSelected(name);
    RenameGroupInUsers(m_users, oldName, name.toStdString());
    SwitchAccount();
}

void CGroupsDlg::OnRemove()
{
    const int line = SelectedLine();
    if (line < 0) {
        return;
    }
    const std::string name = m_groups[static_cast<std::size_t>(RecordIndexOfLine(line))].groupName;
    if (IsGroupInUse(m_users, name)) {
        CDeleteGroupInUseDlg dialog(QString::fromStdString(name), m_groups, this);
        if (dialog.exec() != QDialog::Accepted) {
            return; // the group stays, and so do the unstored edits on its pages
        }
        if (dialog.Choice() == CDeleteGroupInUseDlg::kDelete) {
            DeleteUsersOfGroup(m_users, name);
        } else {
            AssignUsersOfGroup(m_users, name, dialog.NewGroup().toStdString());
        }
    }
    RemoveSelected();
}
