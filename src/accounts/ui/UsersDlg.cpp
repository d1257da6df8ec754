#include "accounts/ui/UsersDlg.h"

#include "accounts/ui/AccountPagePlaceholder.h"
#include "accounts/ui/EnterSomething.h"
#include "accounts/ui/NewUserDlg.h"

// Pages are picked up as their files land; until then an empty page holds the place.
#if __has_include("accounts/ui/UsersDlgGeneral.h")
#include "accounts/ui/UsersDlgGeneral.h"
#else
using CUsersDlgGeneral = CAccountPagePlaceholder<t_user>;
#endif
#if __has_include("accounts/ui/UsersDlgSharedFolders.h")
#include "accounts/ui/UsersDlgSharedFolders.h"
#else
using CUsersDlgSharedFolders = CAccountPagePlaceholder<t_user>;
#endif
#if __has_include("accounts/ui/UsersDlgSpeedLimit.h")
#include "accounts/ui/UsersDlgSpeedLimit.h"
#else
using CUsersDlgSpeedLimit = CAccountPagePlaceholder<t_user>;
#endif
#if __has_include("accounts/ui/UsersDlgIpFilter.h")
#include "accounts/ui/UsersDlgIpFilter.h"
#else
using CUsersDlgIpFilter = CAccountPagePlaceholder<t_user>;
#endif

CUsersDlg::CUsersDlg(QWidget* parent, bool localConnection) : CUsersDlg(parent, localConnection, &MakePages)
{}

CUsersDlg::CUsersDlg(QWidget* parent, bool localConnection, const PageFactory& makePages)
    : CAccountPageDialog<t_user>(parent, localConnection, QStringLiteral("用户"), QStringLiteral("用户(&U)"))
{
    setObjectName(QStringLiteral("usersDialog"));
    InstallPages(makePages(*this));
}

CUsersDlg::t_pages CUsersDlg::MakePages(CAccountPageHost<t_user>& dialog)
{
    t_pages pages;
    pages.general = std::make_unique<CUsersDlgGeneral>(dialog);
    pages.sharedFolders = std::make_unique<CUsersDlgSharedFolders>(dialog);
    pages.speedLimit = std::make_unique<CUsersDlgSpeedLimit>(dialog);
    pages.ipFilter = std::make_unique<CUsersDlgIpFilter>(dialog);
    return pages;
}

QString CUsersDlg::TakenNameText()
{
    return QStringLiteral("你不可以输入一个已存在的用户名");
}

void CUsersDlg::OnAdd()
{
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

void CUsersDlg::OnCopy()
{
    if (!CheckAllPages()) {
        return;
    }
    const int line = SelectedLine();
    if (line < 0) {
        return;
    }
    CEnterSomething dialog(CEnterSomething::kCopyUser, CEnterSomething::kOneLinePrompt, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const QString name = dialog.Text();
    if (IsNameTaken(name)) {
        return;
    }
    // From the stored record: edits on the pages reach the source by the switch that follows.
    const t_user& source = m_users[static_cast<std::size_t>(RecordIndexOfLine(line))];
    AddRecordAndSelect(CopyUserAccount(source, name.toStdString()));
}

void CUsersDlg::OnRename()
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
    RenameSelected(name);
    SwitchAccount();
}

void CUsersDlg::OnRemove()
{
    RemoveSelected();
}
