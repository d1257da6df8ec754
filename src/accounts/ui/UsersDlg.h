#pragma once
// The users dialog: the list of user accounts at the right, the four pages that edit the
// selected user on the left.

#include "accounts/ui/AccountPageDialog.h"

class CUsersDlg : public CAccountPageDialog<t_user>
{
    Q_OBJECT
public:
    // localConnection: the administration connection's peer is this machine.
    CUsersDlg(QWidget* parent, bool localConnection);
    // With pages of the caller's making (tests).
    CUsersDlg(QWidget* parent, bool localConnection, const PageFactory& makePages);

    // The dialog's pages: general, shared folders, speed limits, address filter.
    static t_pages MakePages(CAccountPageHost<t_user>& dialog);
    static QString TakenNameText();

    void OnAdd() override;
    void OnRemove() override { RemoveSelected(); }

protected:
    QString TakenNameMessage() const override { return TakenNameText(); }
};
