// The groups dialog: add, copy, rename carried to the users, removing a group in use, OK and
// Cancel; the group-in-use dialog.
#include "accounts/AccountsBlock.h"
#include "accounts/ui/AccountsDataDialog.h"
#include "accounts/ui/DeleteGroupInUseDlg.h"
#include "accounts/ui/EnterSomething.h"
#include "accounts/ui/GroupsDlg.h"
#include "platform/qt/MessageBoxes.h"
#include "ui/AccountsDlgTestSupport.h"
#include "ui/MessageBoxRecorder.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

// Stands in for a real page: shows and stores the description, fails its check on demand.
class FakePage : public CAccountPage<t_group>
{
public:
    // Of the four fakes made for a dialog, one stores the description. If another did too, it
    // would write back the text it had loaded and could undo the edit a test made on the general
    // page.
    FakePage(CAccountPageHost<t_group>& host, bool storesDescription)
        : m_host(host), m_stores(storesDescription)
    {}

    // An empty text means the page has no objection, which is how each fake starts.
    QString CheckPage() override { return error; }
    void SaveAccount(t_group& account) override
    {
        if (m_stores) {
            account.description = shownDescription;
        }
    }
    // A null account means that none is selected. The page then empties itself, which
    // removeAGroupInUse uses to see that a removed group is no longer shown.
    void LoadAccount(const t_group* account) override
    {
        shownDescription = account ? account->description : std::string();
    }
    void UpdateEnabling() override { enabled = m_host.CurrentAccount() != nullptr; }

    QString error;
    // Tests assign this directly, as if someone had typed into the page. The edit reaches the
    // account when the dialog calls SaveAccount.
    std::string shownDescription;
    bool enabled = false;

private:
    CAccountPageHost<t_group>& m_host;
    bool m_stores;
};

// Borrowed pointers to two of the pages. They are null until the dialog has called the factory,
// and they dangle once the dialog that owns the pages is gone.
struct FakePages
{
    FakePage* general = nullptr;
    FakePage* speedLimit = nullptr;
};

// The returned function keeps a reference to pages, so the struct must still exist when the dialog
// calls it. The tests therefore declare it before the dialog.
CGroupsDlg::PageFactory FakeFactory(FakePages& pages)
{
    return [&pages](CAccountPageHost<t_group>& host) {
        CGroupsDlg::t_pages made;
        auto general = std::make_unique<FakePage>(host, true);
        auto speed = std::make_unique<FakePage>(host, false);
        // The plain pointers are taken before the moves below, which leave general and speed
        // empty.
        pages.general = general.get();
        pages.speedLimit = speed.get();
        made.general = std::move(general);
        made.speedLimit = std::move(speed);
        made.sharedFolders = std::make_unique<FakePage>(host, false);
        made.ipFilter = std::make_unique<FakePage>(host, false);
        return made;
    };
}

t_group Group(const std::string& name)
{
    t_group group;
    group.groupName = name;
    return group;
}

t_user User(const std::string& name, const std::string& group)
{
    t_user user;
    user.userName = name;
    user.groupName = group;
    return user;
}

// Gives "user:group" for each user in stored order, so one comparison covers who is left, in which
// order and in which group. A user without a group shows as "d:".
QStringList Members(const std::vector<t_user>& users)
{
    QStringList names;
    for (const t_user& user : users) {
        names << QString::fromStdString(user.userName + ":" + user.groupName);
    }
    return names;
}

// Compares the exact bytes, so "Staff" does not find "staff". The result points into the vector
// passed in and is good until that vector changes; null means no such group.
const t_group* Find(const std::vector<t_group>& groups, const std::string& name)
{
    for (const t_group& group : groups) {
        if (group.groupName == name) {
            return &group;
        }
    }
    return nullptr;
}

} // namespace

class GroupsDlgTest : public QObject
{
    Q_OBJECT
private:
    QStringList m_messages;
    // init() sets both lists again before each test. A test may replace them before calling
    // fill(), which encodes whatever they hold at that moment.
    std::vector<t_group> m_groups;
    std::vector<t_user> m_users;

    void fill(CGroupsDlg& dialog)
    {
        const std::vector<std::uint8_t> block = Block(m_groups, m_users);
        QVERIFY(dialog.ParseAccounts(block.data(), block.size()));
        dialog.show();
        // The tests go on to click lines and buttons, so the window has to be up first. A failed
        // check leaves fill() but not the test that called it.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }

private slots:
    void init()
    {
        RecordMessageBoxes(m_messages);
        t_group staff = Group("staff");
        // Staff gets values in many different fields so that addAndCopy can notice a field the
        // copy leaves out.
        staff.folders.resize(1);
        staff.folders[0].path = "/home/:u";
        staff.folders[0].aliases = {"/pub"};
        staff.speedLimitMode[kUpload] = kSpeedByRules;
        staff.speedLimitRules[kUpload].resize(1);
        staff.allowedAddresses = {"10.*"};
        staff.deniedAddresses = {"*"};
        staff.description = "the staff";
        staff.maxConnections = 9;
        // Stored in neither byte order nor display order. The list is expected as guests, staff,
        // Staff2, which ignores case; by bytes the capital S would put Staff2 first.
        m_groups = {staff, Group("guests"), Group("Staff2")};
        // User a names "Staff", which no group matches exactly, and is expected to count as a
        // member of "staff" along with c. User d belongs to no group.
        m_users = {User("a", "Staff"), User("b", "guests"), User("c", "staff"), User("d", "")};
    }
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    void addAndCopy()
    {
        FakePages pages;
        CGroupsDlg dialog(nullptr, false, FakeFactory(pages));
        fill(dialog);
        QCOMPARE(Lines(dialog.accountList()), (QStringList{"guests", "staff", "Staff2"}));
        QCOMPARE(Selected(dialog.accountList()), QString("guests"));
        // An edit not yet stored. Adding "admins" further down moves the selection away from
        // guests, and that must store it.
        pages.general->shownDescription = "guests edited";

        // The answer is lined up before the click, since the prompt opens inside click(). "GUESTS"
        // differs from an existing name in letter case alone and is refused, leaving three groups.
        AnswerText("GUESTS");
        dialog.findChild<QPushButton*>("add")->click();
        QCOMPARE(m_messages, QStringList{CGroupsDlg::TakenNameText()});
        QCOMPARE(dialog.Groups().size(), std::size_t(3));

        AnswerText("admins");
        dialog.findChild<QPushButton*>("add")->click();
        QCOMPARE(Lines(dialog.accountList()), (QStringList{"admins", "guests", "staff", "Staff2"}));
        QCOMPARE(Selected(dialog.accountList()), QString("admins"));
        QCOMPARE(Find(dialog.Groups(), "guests")->description, std::string("guests edited"));
        const t_group* added = Find(dialog.Groups(), "admins");
        QCOMPARE(added->accessEnabled, 1);
        QCOMPARE(added->requireTls, 0);
        QVERIFY(added->folders.empty());

        ClickLine(dialog.accountList(), "staff");
        // The copy is made from the stored record, so it keeps "the staff" as its description. The
        // edit goes to the original when the selection moves to the copy.
        pages.general->shownDescription = "unstored";
        AnswerText("crew");
        dialog.findChild<QPushButton*>("copy")->click();
        QCOMPARE(Selected(dialog.accountList()), QString("crew"));
        t_group copy = *Find(dialog.Groups(), "crew");
        // The name is the one field that should differ, so it is put back to let the whole records
        // be compared.
        copy.groupName = "staff";
        std::vector<t_group> received;
        std::vector<t_user> receivedUsers;
        const std::vector<std::uint8_t> block = Block(m_groups, m_users);
        // The expected record goes through the same encoding and decoding as the dialog's own
        // data, so anything the block format changes is the same on both sides. Staff is first in
        // m_groups, hence received[0].
        QVERIFY(ParseAccountsBlock(block.data(), block.size(), received, receivedUsers));
        QCOMPARE(copy.folders, received[0].folders);
        QCOMPARE(copy, received[0]); // every stored field, without the unstored edit
        QCOMPARE(Find(dialog.Groups(), "staff")->description, std::string("unstored"));
    }

    void renameMovesTheUsers()
    {
        FakePages pages;
        CGroupsDlg dialog(nullptr, false, FakeFactory(pages));
        fill(dialog);
        ClickLine(dialog.accountList(), "staff");
        // Taken by "Staff2" when case is ignored, so the rename is refused and no user may have
        // moved.
        AnswerText("staff2");
        dialog.findChild<QPushButton*>("rename")->click();
        QCOMPARE(m_messages, QStringList{CGroupsDlg::TakenNameText()});
        QCOMPARE(Members(dialog.Users()), (QStringList{"a:Staff", "b:guests", "c:staff", "d:"}));

        // Emptied so that the next check sees messages from the second rename alone.
        m_messages.clear();
        AnswerText("Crew");
        dialog.findChild<QPushButton*>("rename")->click();
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(Lines(dialog.accountList()), (QStringList{"Crew", "guests", "Staff2"}));
        QCOMPARE(Selected(dialog.accountList()), QString("Crew"));
        QCOMPARE(dialog.CurrentAccount()->groupName, std::string("Crew"));
        // Both a, which named "Staff", and c, which named "staff", now carry the new name exactly
        // as typed.
        QCOMPARE(Members(dialog.Users()), (QStringList{"a:Crew", "b:guests", "c:Crew", "d:"}));
    }

    void removeAGroupInUse()
    {
        struct Case
        {
            const char* what;
            bool accept;
            bool deleteUsers;
            QString newGroup; // "" for "-- 无 --"
            QStringList groups;
            QStringList members;
        };
        // Staff has the members a and c. Deleting takes both away and leaves b and d; assigning
        // keeps all four and changes the group of a and c alone, to nothing or to guests.
        // Cancelling changes neither list.
        const Case cases[] = {
            {"cancel",
             false,
             false,
             "",
             {"guests", "staff", "Staff2"},
             {"a:Staff", "b:guests", "c:staff", "d:"}},
            {"delete", true, true, "", {"guests", "Staff2"}, {"b:guests", "d:"}},
            {"assign none", true, false, "", {"guests", "Staff2"}, {"a:", "b:guests", "c:", "d:"}},
            {"assign",
             true,
             false,
             "guests",
             {"guests", "Staff2"},
             {"a:guests", "b:guests", "c:guests", "d:"}},
        };
        for (const Case& c : cases) {
            // A new dialog for each case, filled from the unchanged m_groups and m_users, so no
            // case sees what an earlier one removed.
            FakePages pages;
            CGroupsDlg dialog(nullptr, false, FakeFactory(pages));
            fill(dialog);
            ClickLine(dialog.accountList(), "staff");
            pages.general->shownDescription = "kept edit";
            // Set up before the click on remove, because the question opens and closes within that
            // click. The reference to c is still good at that time.
            AnswerModal<CDeleteGroupInUseDlg>(
                [&c](CDeleteGroupInUseDlg& d) {
                    // Cases that assign leave the radio buttons alone, since assigning is
                    // preselected; an empty newGroup likewise leaves the combo box on its first
                    // entry, no group.
                    if (c.deleteUsers) {
                        d.findChild<QRadioButton*>("delete")->setChecked(true);
                    }
                    auto* combo = d.findChild<QComboBox*>("newGroup");
                    if (!c.newGroup.isEmpty()) {
                        combo->setCurrentIndex(combo->findText(c.newGroup));
                    }
                },
                c.accept);
            dialog.findChild<QPushButton*>("remove")->click();
            QCOMPARE(Lines(dialog.accountList()), c.groups);
            QCOMPARE(Members(dialog.Users()), c.members);
            if (!c.accept) {
                // The group is still shown with its unstored edit, which the next switch stores.
                QCOMPARE(Selected(dialog.accountList()), QString("staff"));
                QCOMPARE(pages.general->shownDescription, std::string("kept edit"));
                ClickLine(dialog.accountList(), "guests");
                QCOMPARE(Find(dialog.Groups(), "staff")->description, std::string("kept edit"));
            } else {
                // After a removal nothing is selected and the page is empty. The click on Staff2
                // then shows that the dialog can move on from having no current account.
                QVERIFY2(dialog.CurrentAccount() == nullptr, c.what);
                QCOMPARE(pages.general->shownDescription, std::string());
                ClickLine(dialog.accountList(), "Staff2");
                QCOMPARE(dialog.CurrentAccount()->groupName, std::string("Staff2"));
            }
        }
    }

    // Two groups whose names differ only in letter case are two groups: removing or renaming one
    // leaves the other's users alone.
    void groupsInOtherLetterCaseKeepTheirOwnUsers()
    {
        // Unlike "Staff" in the usual data, each user here has a group that matches exactly, and
        // an exact match must win over one that ignores case. Removing "группа" therefore takes b
        // and c and leaves a.
        m_groups = {Group("Группа"), Group("группа")};
        m_users = {User("a", "Группа"), User("b", "группа"), User("c", "группа")};
        {
            FakePages pages;
            CGroupsDlg dialog(nullptr, false, FakeFactory(pages));
            fill(dialog);
            ClickLine(dialog.accountList(), "группа");
            AnswerModal<CDeleteGroupInUseDlg>(
                [](CDeleteGroupInUseDlg& d) { d.findChild<QRadioButton*>("delete")->setChecked(true); },
                true);
            dialog.findChild<QPushButton*>("remove")->click();
            QCOMPARE(Lines(dialog.accountList()), QStringList{"Группа"});
            QCOMPARE(Members(dialog.Users()), QStringList{"a:Группа"});
        }
        {
            // Starts again from the same two groups, so the removal above has no part in it.
            // Renaming "Группа" moves a and leaves b and c where they were.
            FakePages pages;
            CGroupsDlg dialog(nullptr, false, FakeFactory(pages));
            fill(dialog);
            ClickLine(dialog.accountList(), "Группа");
            AnswerText("Team");
            dialog.findChild<QPushButton*>("rename")->click();
            QCOMPARE(Members(dialog.Users()), (QStringList{"a:Team", "b:группа", "c:группа"}));
        }
    }

    void removeAnUnusedGroupAtOnce()
    {
        FakePages pages;
        CGroupsDlg dialog(nullptr, false, FakeFactory(pages));
        fill(dialog);
        ClickLine(dialog.accountList(), "Staff2");
        // The page would now fail its check. Removing the group must go through without asking it,
        // which the empty message list confirms.
        pages.speedLimit->error = "not asked";
        dialog.findChild<QPushButton*>("remove")->click(); // no modal dialog: nothing to answer
        QCOMPARE(Lines(dialog.accountList()), (QStringList{"guests", "staff"}));
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(Members(dialog.Users()), (QStringList{"a:Staff", "b:guests", "c:staff", "d:"}));
    }

    void groupInUseDialog()
    {
        CDeleteGroupInUseDlg dialog("staff", m_groups);
        QCOMPARE(dialog.windowTitle(), QString("删除正在使用的组"));
        QVERIFY(dialog.findChild<QLabel*>("message")->text().contains("“staff”"));
        auto* combo = dialog.findChild<QComboBox*>("newGroup");
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i) {
            entries << combo->itemText(i);
        }
        // Only the exact name is left out.
        QCOMPARE(entries, (QStringList{"-- 无 --", "guests", "Staff2"}));
        QVERIFY(dialog.findChild<QRadioButton*>("assign")->isChecked());
        SaveScreenshot(dialog, "groupsdlg_inuse");
        // Entry 0 is no group and entry 1 is guests, so 2 picks Staff2, which NewGroup() must
        // return by name.
        combo->setCurrentIndex(2);
        dialog.findChild<QPushButton*>("ok")->click();
        QCOMPARE(dialog.Choice(), int(CDeleteGroupInUseDlg::kAssign));
        QCOMPARE(dialog.NewGroup(), QString("Staff2"));
    }

    void okThroughTheAdapterWithRealPages()
    {
        // No page factory is passed here, so the real pages load, check and store the accounts,
        // and the result is read from the block the adapter builds.
        GroupsDataDialog adapter(false, nullptr);
        const std::vector<std::uint8_t> block = Block(m_groups, m_users);
        QVERIFY(adapter.ParseBlock(block.data(), block.size()));
        // ShowModal does not return until the dialog closes, so the steps are queued first and run
        // inside its event loop. The group-in-use question opens as a second modal dialog within
        // them.
        QTimer::singleShot(0, [this, &adapter] {
            CGroupsDlg* dialog = adapter.dialog();
            ClickLine(dialog->accountList(), "staff");
            AnswerModal<CDeleteGroupInUseDlg>(
                [](CDeleteGroupInUseDlg& d) { d.findChild<QRadioButton*>("delete")->setChecked(true); },
                true);
            dialog->findChild<QPushButton*>("remove")->click();
            ClickLine(dialog->accountList(), "guests");
            SaveScreenshot(*dialog, "groupsdlg_dialog");
            dialog->findChild<QPushButton*>("ok")->click();
            // If OK was refused the dialog is still open. Rejecting it lets ShowModal return, so
            // the test fails instead of hanging.
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        QVERIFY(adapter.ShowModal());
        QVERIFY(m_messages.isEmpty());
        const auto sent = adapter.BuildBlock();
        QVERIFY(sent.has_value());
        std::vector<t_group> groups;
        std::vector<t_user> users;
        QVERIFY(ParseAccountsBlock(sent->data(), sent->size(), groups, users));
        // Staff went together with its users a and c, so guests and Staff2 remain, with b and d.
        QCOMPARE(groups.size(), std::size_t(2));
        QCOMPARE(Members(users), (QStringList{"b:guests", "d:"}));

        // A second adapter on the same received block, closed with Cancel; ShowModal must then
        // report false.
        GroupsDataDialog cancelled(false, nullptr);
        QVERIFY(cancelled.ParseBlock(block.data(), block.size()));
        QTimer::singleShot(0,
                           [&cancelled] { cancelled.dialog()->findChild<QPushButton*>("cancel")->click(); });
        QVERIFY(!cancelled.ShowModal());
    }
};

QTEST_MAIN(GroupsDlgTest)
#include "groupsdlg_test.moc"
