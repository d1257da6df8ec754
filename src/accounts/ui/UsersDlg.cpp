/*
 * Builds the users dialog out of its four pages and adds new accounts to it. The constructor hands
 * the base dialog whatever the page factory makes. Adding asks for a name and group and gives up
 * on a taken name before a record is appended and selected.
 */
#include "accounts/ui/UsersDlg.h"

#include "accounts/ui/NewUserDlg.h"
#include "accounts/ui/UsersDlgGeneral.h"
#include "accounts/ui/UsersDlgIpFilter.h"
#include "accounts/ui/UsersDlgSharedFolders.h"
#include "accounts/ui/UsersDlgSpeedLimit.h"

CUsersDlg::CUsersDlg(QWidget* parent, bool localConnection) : CUsersDlg(parent, localConnection, &MakePages)
{}

CUsersDlg::CUsersDlg(QWidget* parent, bool localConnection, const PageFactory& makePages)
    : CAccountPageDialog<t_user>(parent, localConnection, tr("用户"), tr("用户(&U)"))
{
    setObjectName(QStringLiteral("usersDialog"));
    InstallPages(makePages(*this));
}

CUsersDlg::t_pages CUsersDlg::MakePages(CAccountPageHost<t_user>& dialog)
{
    return MakePagesOf<CUsersDlgGeneral, CUsersDlgSharedFolders, CUsersDlgSpeedLimit, CUsersDlgIpFilter>(
        dialog);
}

QString CUsersDlg::TakenNameText()
{
    return tr("你不可以输入一个已存在的用户名");
}

void CUsersDlg::OnAdd()
{
    // Adding moves the selection to the new record, so the pages of the user shown now must pass
    // first.
    if (!CheckAllPages()) {
        return;
    }
    CNewUserDlg dialog(GroupNames(), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const QString name = dialog.Name();
    if (IsNameTaken(name)) {
        return;
    }
    AddRecordAndSelect(NewUserAccount(name.toStdString(), dialog.Group().toStdString()));
}
