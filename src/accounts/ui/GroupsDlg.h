#pragma once
// The groups dialog: the list of groups at the right, the four pages that edit the selected
// group on the left. It changes users too: renaming a group moves its users along, removing
// one that users belong to moves or deletes them.

#include "accounts/ui/AccountPageDialog.h"

class CGroupsDlg : public CAccountPageDialog<t_group>
{
    Q_OBJECT
public:
    CGroupsDlg(QWidget* parent, bool localConnection);
    // With pages of the caller's making (tests).
    CGroupsDlg(QWidget* parent, bool localConnection, const PageFactory& makePages);

    // The dialog's pages: general, shared folders, speed limits, address filter.
    static t_pages MakePages(CAccountPageHost<t_group>& dialog);
    static QString TakenNameText();

    void OnAdd() override;
    void OnRemove() override;

protected:
    QString TakenNameMessage() const override { return TakenNameText(); }
    void AccountRenamed(const std::string& oldName, const std::string& newName) override;
};
