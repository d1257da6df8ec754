#pragma once
// The protocol every page of the users and the groups dialog follows. The dialog drives it:
// CheckPage (one read of the controls) before any switch, SaveCheckedAccount of that read into
// the record that was shown, LoadAccount with the next record (or none), UpdateEnabling after
// every change of the selection.
//
// Users pages derive from CAccountPage<t_user>, groups pages from CAccountPage<t_group>; a page
// reaches its dialog through CAccountPageHost<Record> (AccountPageHost.h), given to its
// constructor.

#include "accounts/WireString.h"
#include "ui/common/SAPrefsSubDlg.h"

#include <QString>

class t_group;
class t_user;

template <class Record> class CAccountPage : public CSAPrefsSubDlg
{
public:
    using RecordType = Record;

    explicit CAccountPage(QWidget* parent = nullptr) : CSAPrefsSubDlg(parent) {}

    // Reads the controls and answers the error text, empty when the values are acceptable.
    // A page that finds an error focuses the offending control before it answers (the dialog
    // then brings the page to the front and shows the text).
    virtual QString CheckPage() = 0;

    // Reads the controls and copies their values into the record.
    virtual void SaveAccount(Record& account) = 0;
    // The dialog's store, right after a CheckPage that passed, for the record that was shown:
    // copies what that check read, without reading the controls again. Default: SaveAccount.
    virtual void SaveCheckedAccount(Record& account) { SaveAccount(account); }

    // Shows the record's values, or clears the page for nullptr. The controls show the values
    // when it returns.
    virtual void LoadAccount(const Record* account) = 0;

    // Enables or disables the controls by whether the dialog has a current account.
    virtual void UpdateEnabling() = 0;

    // Users dialog only: the general page tells the other pages that the shown user now has a
    // group (true) or none (false), so values "as the group" become available or fall back
    // (the speed limit page's ignore boxes). Most pages ignore it.
    virtual void GroupMembershipChanged(bool /*hasGroup*/) {}

    // What CheckPage answers when reading the controls failed: the data exchange has already
    // brought the page to the front and shown its prompt on the field, so the dialog refuses
    // without a message of its own.
    static QString ReportedByExchange() { return QStringLiteral("\u0001reported"); }

    // Every text of an account travels behind a 16-bit byte count: reading a longer one is
    // refused on its field.
    std::size_t MaxTextBytes() const override { return wire::kMaxCount; }
};

using CUserAccountPage = CAccountPage<t_user>;
using CGroupAccountPage = CAccountPage<t_group>;
