/*
 * Adds, renames and removes groups while keeping the users that refer to them in step. The public
 * constructor passes MakePages to the second one, which installs the pages once the base dialog
 * exists. The list line is translated to a record index before m_groups is touched.
 */
#include "accounts/ui/GroupsDlg.h"

#include "accounts/ui/DeleteGroupInUseDlg.h"
#include "accounts/ui/EnterSomething.h"
#include "accounts/ui/GroupsDlgGeneral.h"
#include "accounts/ui/GroupsDlgIpFilter.h"
#include "accounts/ui/GroupsDlgSharedFolders.h"
#include "accounts/ui/GroupsDlgSpeedLimit.h"

CGroupsDlg::CGroupsDlg(QWidget* parent, bool localConnection)
    : CGroupsDlg(parent, localConnection, &MakePages)
{}

CGroupsDlg::CGroupsDlg(QWidget* parent, bool localConnection, const PageFactory& makePages)
    : CAccountPageDialog<t_group>(parent, localConnection, tr("组"), tr("组(&G)"))
{
    setObjectName(QStringLiteral("groupsDialog"));
    InstallPages(makePages(*this));
}

CGroupsDlg::t_pages CGroupsDlg::MakePages(CAccountPageHost<t_group>& dialog)
{
    return MakePagesOf<CGroupsDlgGeneral, CGroupsDlgSharedFolders, CGroupsDlgSpeedLimit, CGroupsDlgIpFilter>(
        dialog);
}

QString CGroupsDlg::TakenNameText()
{
    return tr("你不可以输入一个已存在的组名");
}

void CGroupsDlg::OnAdd()
{
    // Adding moves the selection to the new group, so the pages must pass their check first; a
    // failed check or a declined name adds nothing.
    if (!CheckAllPages()) {
        return;
    }
    if (const std::optional<QString> name = AskFreeName(CEnterSomething::kAddGroup)) {
        AddRecordAndSelect(NewGroupAccount(name->toStdString()));
    }
}

void CGroupsDlg::AccountRenamed(const std::string& oldName, const std::string& /*newName*/)
{
    // Users are matched through the old name; the group itself is given by its index, so the
    // renamed line must still be selected here.
    RenameGroupInUsers(m_users, m_groups, static_cast<std::size_t>(RecordIndexOfLine(SelectedLine())),
                       oldName);
}

void CGroupsDlg::OnRemove()
{
    const int line = SelectedLine();
    if (line < 0) {
        return;
    }
    const auto index = static_cast<std::size_t>(RecordIndexOfLine(line));
    const std::string name = m_groups[index].groupName;
    if (IsGroupInUse(m_users, m_groups, index)) {
        CDeleteGroupInUseDlg dialog(QString::fromStdString(name), m_groups, this);
        if (dialog.exec() != QDialog::Accepted) {
            return; // the group stays, and so do the unstored edits on its pages
        }
        if (dialog.Choice() == CDeleteGroupInUseDlg::kDelete) {
            DeleteUsersOfGroup(m_users, m_groups, index);
        } else {
            AssignUsersOfGroup(m_users, m_groups, index, dialog.NewGroup().toStdString());
        }
    }
    // Comes last: the index used above must still point at the group while its users are moved or
    // deleted.
    RemoveSelected();
}
