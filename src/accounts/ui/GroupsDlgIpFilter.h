#pragma once
// The groups dialog's "IP 过滤" page.

#include "accounts/Group.h"
#include "accounts/ui/AccountIpFilterPage.h"

class CGroupsDlgIpFilter : public CAccountIpFilterPage<t_group>
{
    Q_OBJECT
public:
    explicit CGroupsDlgIpFilter(CAccountPageHost<t_group>& dialog, QWidget* parent = nullptr);
};
