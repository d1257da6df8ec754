/*
 * Gives the groups dialog a concrete page class, since a class template cannot carry Q_OBJECT.
 */
#pragma once
// The groups dialog's "速度限制" page.

#include "accounts/Group.h"
#include "accounts/ui/AccountSpeedLimitPage.h"

class CGroupsDlgSpeedLimit : public CAccountSpeedLimitPage<t_group>
{
    Q_OBJECT
public:
    explicit CGroupsDlgSpeedLimit(CAccountPageHost<t_group>& dialog, QWidget* parent = nullptr);
};
