/*
 * Ties the shared address filter page to group records and names it.
 */
#include "accounts/ui/GroupsDlgIpFilter.h"

CGroupsDlgIpFilter::CGroupsDlgIpFilter(CAccountPageHost<t_group>& dialog, QWidget* parent)
    : CAccountIpFilterPage<t_group>(dialog, parent)
{
    setObjectName(QStringLiteral("groupsIpFilterPage"));
}
