/*
 * Gives the shared speed limit page its object name for users.
 */
#include "accounts/ui/UsersDlgSpeedLimit.h"

CUsersDlgSpeedLimit::CUsersDlgSpeedLimit(CAccountPageHost<t_user>& dialog, QWidget* parent)
    : CAccountSpeedLimitPage<t_user>(dialog, parent)
{
    setObjectName(QStringLiteral("usersSpeedLimitPage"));
}
