#pragma once
// The users dialog's "IP 过滤" page.

#include "accounts/User.h"
#include "accounts/ui/AccountIpFilterPage.h"

class CUsersDlgIpFilter : public CAccountIpFilterPage<t_user>
{
    Q_OBJECT
public:
    explicit CUsersDlgIpFilter(CAccountPageHost<t_user>& dialog, QWidget* parent = nullptr);
};
