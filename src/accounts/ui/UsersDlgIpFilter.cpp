/*
 * Names the users' address filter page and adds the note on combining with group limits.
 */
#include "accounts/ui/UsersDlgIpFilter.h"

CUsersDlgIpFilter::CUsersDlgIpFilter(CAccountPageHost<t_user>& dialog, QWidget* parent)
    : CAccountIpFilterPage<t_user>(dialog, parent)
{
    setObjectName(QStringLiteral("usersIpFilterPage"));
    AddNote(tr("如果使用了“组”功能，那么用户 IP 限制将不会替换组 IP 限制，它们将仅会扩展组限制。"));
}
