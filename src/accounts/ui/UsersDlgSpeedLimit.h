#pragma once
// The users dialog's "速度限制" page.

#include "accounts/User.h"
#include "accounts/ui/AccountSpeedLimitPage.h"

class CUsersDlgSpeedLimit : public CAccountSpeedLimitPage<t_user>
{
    Q_OBJECT
public:
    explicit CUsersDlgSpeedLimit(CAccountPageHost<t_user>& dialog, QWidget* parent = nullptr);

    // A group chosen on the general page offers "as the group" in the ignore boxes; none takes
    // it away.
    void GroupMembershipChanged(bool hasGroup) override { SetIgnoreBoxesThreeState(hasGroup); }
};
