/*
 * Ties the common speed limit page to group records and names the widget.
 */
#include "accounts/ui/GroupsDlgSpeedLimit.h"

CGroupsDlgSpeedLimit::CGroupsDlgSpeedLimit(CAccountPageHost<t_group>& dialog, QWidget* parent)
    : CAccountSpeedLimitPage<t_group>(dialog, parent)
{
    setObjectName(QStringLiteral("groupsSpeedLimitPage"));
}
