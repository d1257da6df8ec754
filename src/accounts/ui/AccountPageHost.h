#pragma once
// What a page of the users or the groups dialog may ask of its dialog. CUsersDlg implements
// CAccountPageHost<t_user>, CGroupsDlg CAccountPageHost<t_group>; pages take this reference in
// their constructor, so a page test can hand them a small fake host.

#include <string>
#include <vector>

class CSAPrefsSubDlg;

template <class Record> class CAccountPageHost
{
public:
    virtual ~CAccountPageHost() = default;

    // The record the pages edit, or nullptr. While the dialog switches between records it is the
    // record that was shown (the one being checked and stored); otherwise the selected one.
    // The pointer stays valid until the dialog's next operation.
    virtual Record* CurrentAccount() = 0;

    // Every group's name, in the ascending order of a sorted combo box (for the user general
    // page's group list).
    // The reference stays valid until the groups change.
    virtual const std::vector<std::string>& GroupNames() const = 0;

    // True when the administration connection's peer is this machine, so folders can be picked
    // from the local file system.
    virtual bool IsLocalConnection() const = 0;

    // Brings a page of the dialog to the front; false when it is not one of its pages.
    virtual bool ShowPage(CSAPrefsSubDlg* page) = 0;

    // Re-runs the dialog's enabling: its own buttons, then every page's UpdateEnabling.
    virtual void UpdateDialogEnabling() = 0;

    // Passes the general page's group change on to every page's GroupMembershipChanged.
    virtual void NotifyGroupMembershipChanged(bool hasGroup) = 0;
};
