#pragma once
// Account pages on a fake dialog, for widget tests of single pages: the fake answers the page's
// questions and records what the page asks of the dialog.

#include "accounts/ui/AccountPageHost.h"

#include <QApplication>
#include <QtTest>
#include <string>
#include <vector>

template <class Record> class FakeAccountPageHost : public CAccountPageHost<Record>
{
public:
    Record* current = nullptr;
    std::vector<std::string> groups;
    bool local = false;
    int dialogEnablings = 0;
    std::vector<bool> membershipNotices;

    Record* CurrentAccount() override { return current; }
    const std::vector<std::string>& GroupNames() const override { return groups; }
    bool IsLocalConnection() const override { return local; }
    bool ShowPage(CSAPrefsSubDlg*) override { return true; }
    void UpdateDialogEnabling() override { ++dialogEnablings; }
    void NotifyGroupMembershipChanged(bool hasGroup) override { membershipNotices.push_back(hasGroup); }
};

// A page showing `record` the way the dialog does it: load, then enabling.
template <class Page, class Record> struct ShownAccountPage
{
    FakeAccountPageHost<Record> host;
    Page page{host};
    Record record;

    explicit ShownAccountPage(std::vector<std::string> groups = {}, bool local = false)
    {
        host.groups = std::move(groups);
        host.local = local;
    }
    void load(const Record& shown)
    {
        record = shown;
        host.current = &record;
        page.LoadAccount(&record);
        page.UpdateEnabling();
    }
    void clear()
    {
        host.current = nullptr;
        page.LoadAccount(nullptr);
        page.UpdateEnabling();
    }
    // The shown record as the page would store it (the shown record itself is left alone).
    Record save()
    {
        Record stored = record;
        page.SaveAccount(stored);
        return stored;
    }
    // Check, then store what the check read into the shown record, as the dialog does on a switch.
    QString checkAndSave()
    {
        const QString error = page.CheckPage();
        if (error.isEmpty()) {
            page.SaveCheckedAccount(record);
        }
        return error;
    }
    template <class Widget> Widget* get(const char* name) const
    {
        auto* widget = page.template findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no control %s", name);
        }
        return widget;
    }
    // Shown, laid out and active, so clicks land on the controls and focus can be checked.
    void showActive()
    {
        page.resize(page.sizeHint().expandedTo(QSize(520, 0)));
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
    }
};
