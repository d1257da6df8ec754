// The users dialog: the account list and its operations, page checks blocking every switch,
// OK and Cancel; the text input and new user dialogs.
#include "accounts/AccountNameOrder.h"
#include "accounts/AccountsBlock.h"
#include "accounts/ui/AccountsDataDialog.h"
#include "accounts/ui/EnterSomething.h"
#include "accounts/ui/NewUserDlg.h"
#include "accounts/ui/UsersDlg.h"
#include "platform/qt/MessageBoxes.h"
#include "ui/AccountsDlgTestSupport.h"
#include "ui/MessageBoxRecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Stands in for a real page: it shows and stores the description, and fails its check on demand.
class FakePage : public CAccountPage<t_user>
{
public:
    // Host and log are kept by reference and must outlive the page. That is why each test declares
    // its FakePages before the dialog: locals die in reverse order, so the log goes last.
    FakePage(CAccountPageHost<t_user>& host, QString name, QStringList& log)
        : m_host(host), m_name(name), m_log(log)
    {}

    // Names the account the host reports at the moment of the check, "-" for none, so the log
    // shows whether the dialog still counted the old user as current. An empty result lets the
    // operation go on.
    QString CheckPage() override
    {
        const t_user* current = m_host.CurrentAccount();
        m_log << m_name + ":check:" + (current ? QString::fromStdString(current->userName) : "-");
        return error;
    }
    void SaveAccount(t_user& account) override
    {
        // Takes the name from the record handed in rather than from the host, so a store aimed at
        // the wrong user would show in the log.
        m_log << m_name + ":save:" + QString::fromStdString(account.userName);
        // Only one page may write the description. Each fake page holds its own text, and if all
        // four wrote, the one saved last, ipfilter, would overwrite the edit a test made on the
        // general page.
        if (m_name == "general") {
            account.description = shownDescription;
        }
    }
    // Null means no user is shown: the log gets "-" and the text is emptied.
    // okClearsThePagesBeforeEnding looks for exactly that entry.
    void LoadAccount(const t_user* account) override
    {
        m_log << m_name + ":load:" + (account ? QString::fromStdString(account->userName) : "-");
        shownDescription = account ? account->description : std::string();
    }
    // The flag changes only when the dialog calls this, so a test reading it learns that the pages
    // were told about a new or lost current user.
    void UpdateEnabling() override { enabled = m_host.CurrentAccount() != nullptr; }

    // Empty lets the check pass; any other text is what the dialog is expected to show in a
    // message box.
    QString error;
    std::string shownDescription; // what the page "shows"; a test edits it like a user would
    bool enabled = false;

private:
    CAccountPageHost<t_user>& m_host;
    QString m_name;
    QStringList& m_log;
};

// The pointers observe pages that the dialog takes over, so they must not be used after the dialog
// is gone. They stay null until the factory has run.
struct FakePages
{
    FakePage* general = nullptr;
    FakePage* sharedFolders = nullptr;
    FakePage* speedLimit = nullptr;
    FakePage* ipFilter = nullptr;
    QStringList log;
};

// The returned function holds a reference to the FakePages, not a copy, so the test can reach the
// very pages the dialog works with.
CUsersDlg::PageFactory FakeFactory(FakePages& pages)
{
    return [&pages](CAccountPageHost<t_user>& host) {
        CUsersDlg::t_pages made;
        auto make = [&](FakePage*& slot, const char* name) {
            auto page = std::make_unique<FakePage>(host, QString::fromLatin1(name), pages.log);
            // The raw pointer is noted before ownership passes on. Moving a unique_ptr leaves the
            // object where it is, so the slot stays valid.
            slot = page.get();
            return page;
        };
        // Folders are made before speed here, while the dialog is expected to call speed before
        // folders. The order seen in the log therefore comes from the dialog and not from the
        // order of construction.
        made.general = make(pages.general, "general");
        made.sharedFolders = make(pages.sharedFolders, "folders");
        made.speedLimit = make(pages.speedLimit, "speed");
        made.ipFilter = make(pages.ipFilter, "ipfilter");
        return made;
    };
}

// Fields other than the two names keep the defaults of t_user; an empty group name means the user
// belongs to none.
t_user User(const std::string& name, const std::string& group = "")
{
    t_user user;
    user.userName = name;
    user.groupName = group;
    return user;
}

// Loads through a serialized block, the same way in that ParseAccounts offers its callers. A
// failed QVERIFY returns from this helper only; the test is marked as failed but its next lines
// still run.
template <class Dialog>
void Fill(Dialog& dialog, const std::vector<t_group>& groups, const std::vector<t_user>& users)
{
    const std::vector<std::uint8_t> block = Block(groups, users);
    QVERIFY(dialog.ParseAccounts(block.data(), block.size()));
}

// Keeps the order of the records, which is not the sorted order of the list: the standard accounts
// give zed, Bob, alice here, while the list shows alice, Bob, zed.
QStringList UserNames(const std::vector<t_user>& users)
{
    QStringList names;
    for (const t_user& user : users) {
        names << QString::fromStdString(user.userName);
    }
    return names;
}

// Compares exactly, letter case included, so "alice" is not found once it has been renamed to
// "ALICE". The pointer leads into the vector passed in and holds only while that vector is
// unchanged.
const t_user* Find(const std::vector<t_user>& users, const std::string& name)
{
    for (const t_user& user : users) {
        if (user.userName == name) {
            return &user;
        }
    }
    return nullptr;
}

// Call this before the click that opens the dialog, because the click does not come back until the
// modal dialog has been closed.
void AnswerNewUser(const QString& name, const QString& group)
{
    // Name and group are captured by value: the lambda runs later, when the strings passed by the
    // caller may be gone, as with the temporaries in the collation test.
    AnswerModal<CNewUserDlg>(
        [name, group](CNewUserDlg& d) {
            d.findChild<QLineEdit*>("name")->setText(name);
            auto* combo = d.findChild<QComboBox*>("group");
            // Entry 0 is the one for no group. A group that is not in the box would give -1 from
            // findText and leave nothing selected.
            combo->setCurrentIndex(group.isEmpty() ? 0 : combo->findText(group));
        },
        true);
}

} // namespace

// Most tests put fake pages into the dialog to see which page is called when, and with which user.
// The adapter tests and realPagesBlockOnAnEmptyPassword run with the real pages instead. Accounts,
// groups and the message recorder are set up anew by init before each test.
class UsersDlgTest : public QObject
{
    Q_OBJECT
private:
    // Texts of the message boxes shown so far. Tests compare the whole list, so a step that
    // expects one message needs a clear() before it if an earlier step already caused one.
    QStringList m_messages;
    std::vector<t_group> m_groups;
    // Tests address these records by position: 0 is zed, 1 is Bob, 2 is alice.
    std::vector<t_user> m_users;

    // The accounts are loaded before the window appears, and the wait makes sure it is on screen
    // before a test clicks a line.
    void fillStandard(CUsersDlg& dialog)
    {
        Fill(dialog, m_groups, m_users);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }

private slots:
    void init()
    {
        RecordMessageBoxes(m_messages);
        t_group staff;
        staff.groupName = "staff";
        m_groups = {staff};
        t_user bob = User("Bob", "staff");
        bob.password = "0c9669ec677a29edba9daea8a68227df";
        // The password, these two numbers, the folder and the description are all set so that the
        // copy test can tell which fields travel to the copy and which do not.
        bob.ignoreServerUserLimit = 2;
        bob.maxConnections = 4;
        bob.folders.resize(1);
        bob.folders[0].path = "/srv/bob";
        bob.folders[0].isHome = 1;
        bob.description = "stored";
        // Valid for the real pages: a user without a group needs a home folder.
        t_user zed = User("zed");
        zed.folders = bob.folders;
        t_user alice = User("alice");
        alice.folders = bob.folders;
        m_users = {zed, bob, alice};
    }
    // Runs after each test, also after a failed one, so that no later message box reaches the
    // recorder of a finished test.
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    void startUpWithoutUsers()
    {
        FakePages pages;
        CUsersDlg dialog(nullptr, false, FakeFactory(pages));
        Fill(dialog, m_groups, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.accountList()->count(), 0);
        for (const char* name : {"remove", "rename", "copy"}) {
            // The second argument puts the button's name into the failure text, which a plain
            // QVERIFY in a loop would not tell.
            QVERIFY2(!dialog.findChild<QPushButton*>(name)->isEnabled(), name);
        }
        QVERIFY(dialog.findChild<QPushButton*>("add")->isEnabled());
        QVERIFY(!pages.general->enabled);
        QVERIFY(dialog.CurrentAccount() == nullptr);
        // No menu is opened in this test, so its state has to be brought up to date by hand before
        // the actions are read.
        dialog.UpdateContextMenu();
        for (QAction* action : dialog.contextMenu()->actions()) {
            // Expects true for menuAdd and false for every other action: without a selected user
            // only adding makes sense.
            QCOMPARE(action->isEnabled(), action->objectName() == "menuAdd");
        }
    }

    void startUpShowsTheFirstSortedUser()
    {
        FakePages pages;
        CUsersDlg dialog(nullptr, false, FakeFactory(pages));
        fillStandard(dialog);
        // Letter case plays no part in the order. Compared by byte values, "Bob" would come before
        // "alice", since capitals have the lower codes.
        QCOMPARE(Lines(dialog.accountList()), (QStringList{"alice", "Bob", "zed"}));
        QCOMPARE(Selected(dialog.accountList()), QString("alice"));
        QCOMPARE(dialog.CurrentAccount()->userName, std::string("alice"));
        QVERIFY(pages.general->enabled);
        QVERIFY(dialog.findChild<QPushButton*>("remove")->isEnabled());
        // Pages are checked, stored and loaded in the order general, speed, folders, filter.
        QVERIFY(pages.log.contains("speed:load:alice"));
        // The log was not cleared after start-up, so these four entries also prove that each page
        // was loaded just once and never with a null account.
        QCOMPARE(pages.log.filter(":load:"), (QStringList{"general:load:alice", "speed:load:alice",
                                                          "folders:load:alice", "ipfilter:load:alice"}));
    }

    void switchingStoresTheShownUser()
    {
        FakePages pages;
        CUsersDlg dialog(nullptr, false, FakeFactory(pages));
        fillStandard(dialog);
        pages.general->shownDescription = "edited alice";
        // Drops the loads from start-up, so that the exact comparison below covers the click
        // alone.
        pages.log.clear();
        ClickLine(dialog.accountList(), "zed");
        QCOMPARE(Selected(dialog.accountList()), QString("zed"));
        // All checks come before the first save, and all saves before the first load. A page that
        // refuses can therefore stop the switch while nothing has been stored yet, and the new
        // user's data cannot replace an edit before it is saved.
        QCOMPARE(pages.log, (QStringList{"general:check:alice", "speed:check:alice", "folders:check:alice",
                                         "ipfilter:check:alice", "general:save:alice", "speed:save:alice",
                                         "folders:save:alice", "ipfilter:save:alice", "general:load:zed",
                                         "speed:load:zed", "folders:load:zed", "ipfilter:load:zed"}));
        QCOMPARE(Find(dialog.Users(), "alice")->description, std::string("edited alice"));
        // zed has no description, so an empty text shows that the edit made for alice did not stay
        // on the page.
        QCOMPARE(pages.general->shownDescription, std::string());
    }

    void aFailingCheckKeepsTheSelection()
    {
        FakePages pages;
        CUsersDlg dialog(nullptr, false, FakeFactory(pages));
        fillStandard(dialog);
        pages.general->shownDescription = "unsaved";
        // The folders page is third in the checking order, so general and speed have already
        // agreed when it refuses. Even so, neither of them may be stored.
        pages.sharedFolders->error = "folders wrong";
        ClickLine(dialog.accountList(), "zed");
        QCOMPARE(Selected(dialog.accountList()), QString("alice"));
        QCOMPARE(dialog.ShownIndex(), 0);
        QCOMPARE(m_messages, QStringList{"folders wrong"});
        // The page that refused is brought to the front, so the user sees where the message comes
        // from.
        QVERIFY(dialog.CurrentPage() == pages.sharedFolders);
        QVERIFY(!pages.log.contains("general:save:alice"));
        // The pages are not loaded again after a refusal, otherwise the edit that was never stored
        // would be lost.
        QCOMPARE(pages.general->shownDescription, std::string("unsaved"));

        // Every operation that leaves the user is blocked the same way; remove is not checked.
        for (const char* button : {"add", "copy", "rename"}) {
            m_messages.clear();
            // No answer is prepared for an input dialog here. The check has to refuse before the
            // dialog asks for a name.
            dialog.findChild<QPushButton*>(button)->click();
            QCOMPARE(m_messages, QStringList{"folders wrong"});
            QCOMPARE(UserNames(dialog.Users()), (QStringList{"zed", "Bob", "alice"}));
        }
        m_messages.clear();
        dialog.OnOK();
        QCOMPARE(m_messages, QStringList{"folders wrong"});
        // Rejected is also the value a QDialog starts with, so this alone proves little; the
        // visibility check after it shows that OK did not close the window.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.isVisible());

        // With the cause removed, the same click goes through, and the text that stayed on the
        // page is stored with alice now.
        pages.sharedFolders->error.clear();
        ClickLine(dialog.accountList(), "zed");
        QCOMPARE(Selected(dialog.accountList()), QString("zed"));
        QCOMPARE(Find(dialog.Users(), "alice")->description, std::string("unsaved"));
    }

    void addStoresTheShownUserThenShowsTheNewOne()
    {
        struct Case
        {
            QString name;
            QString group;
            QStringList lines; // empty: refused
        };
        const Case cases[] = {
            {"carl", "staff", {"alice", "Bob", "carl", "zed"}},
            {"Aaron", "", {"Aaron", "alice", "Bob", "zed"}},
            {"ALICE", "", {}},
            {"bob", "staff", {}},
        };
        for (const Case& c : cases) {
            FakePages pages;
            CUsersDlg dialog(nullptr, false, FakeFactory(pages));
            fillStandard(dialog);
            // zed is the last line, so each accepted name is inserted above the shown user and
            // shifts its line.
            ClickLine(dialog.accountList(), "zed");
            pages.general->shownDescription = "zed edited";
            m_messages.clear();
            AnswerNewUser(c.name, c.group);
            dialog.findChild<QPushButton*>("add")->click();
            if (c.lines.isEmpty()) {
                // A refused name leaves list, records and selection as they were, with one message
                // as the only effect.
                QCOMPARE(m_messages, QStringList{CUsersDlg::TakenNameText()});
                QCOMPARE(Lines(dialog.accountList()), (QStringList{"alice", "Bob", "zed"}));
                QCOMPARE(dialog.Users().size(), std::size_t(3));
                QCOMPARE(Selected(dialog.accountList()), QString("zed"));
                continue;
            }
            QVERIFY(m_messages.isEmpty());
            QCOMPARE(Lines(dialog.accountList()), c.lines);
            QCOMPARE(Selected(dialog.accountList()), c.name);
            QCOMPARE(dialog.CurrentAccount()->userName, c.name.toStdString());
            QCOMPARE(Find(dialog.Users(), "zed")->description, std::string("zed edited"));
            const t_user* added = Find(dialog.Users(), c.name.toStdString());
            QVERIFY(added != nullptr);
            QCOMPARE(added->groupName, c.group.toStdString());
            // Starting values depend on the group: carl in staff is expected with 2 in both
            // fields, Aaron without a group with 1 here and 0 in the next one.
            QCOMPARE(added->accessEnabled, c.group.isEmpty() ? 1 : 2);
            QCOMPARE(added->ignoreServerUserLimit, c.group.isEmpty() ? 0 : 2);
            // The shown line moved with the insertion: a switch now stores into the new user.
            pages.general->shownDescription = "new edited";
            ClickLine(dialog.accountList(), "Bob");
            QCOMPARE(Find(dialog.Users(), c.name.toStdString())->description, std::string("new edited"));
            // With a line index left over from before the insertion, "new edited" would have
            // landed in another user, such as zed.
            QCOMPARE(Find(dialog.Users(), "zed")->description, std::string("zed edited"));
        }
    }

    void copyTakesTheStoredRecord()
    {
        FakePages pages;
        CUsersDlg dialog(nullptr, false, FakeFactory(pages));
        fillStandard(dialog);
        ClickLine(dialog.accountList(), "Bob");
        // This text exists only on the page so far. Copying leaves Bob, so he is checked and
        // stored first, and then the copy becomes the shown user.
        pages.general->shownDescription = "unstored";
        AnswerText("bob2");
        dialog.findChild<QPushButton*>("copy")->click();
        QCOMPARE(Selected(dialog.accountList()), QString("bob2"));
        const t_user* copy = Find(dialog.Users(), "bob2");
        QVERIFY(copy != nullptr);
        // Bob is in staff, but the copy starts without a group.
        QCOMPARE(copy->groupName, std::string());
        // The value is taken from Bob as it is, although the copy no longer has the group that Bob
        // has.
        QCOMPARE(copy->ignoreServerUserLimit, 2);
        QCOMPARE(copy->maxConnections, 4);
        QCOMPARE(copy->password, m_users[1].password);
        QCOMPARE(copy->folders, m_users[1].folders);
        QCOMPARE(copy->description, std::string()); // copies no description, and not the unstored one
        // The edit ends up with its owner: leaving Bob stored it in his record.
        QCOMPARE(Find(dialog.Users(), "Bob")->description, std::string("unstored"));

        AnswerText("ZED");
        dialog.findChild<QPushButton*>("copy")->click();
        // The messages were not cleared since the start of the test, so this also proves that the
        // first copy went through without one. The four users below are the three standard ones
        // and bob2.
        QCOMPARE(m_messages, QStringList{CUsersDlg::TakenNameText()});
        QCOMPARE(dialog.Users().size(), std::size_t(4));
    }

    void renameChecksOtherLinesOnly()
    {
        struct Case
        {
            QString name;
            QStringList lines; // empty: refused
        };
        const Case cases[] = {
            {"ALICE", {"ALICE", "Bob", "zed"}}, // its own name in other case
            {"zoe", {"Bob", "zed", "zoe"}},
            {"bob", {}},
        };
        for (const Case& c : cases) {
            FakePages pages;
            CUsersDlg dialog(nullptr, false, FakeFactory(pages));
            fillStandard(dialog);
            // An edit made before the rename has to survive it and be found under the new name.
            pages.general->shownDescription = "renamed edit";
            m_messages.clear();
            AnswerText(c.name);
            dialog.findChild<QPushButton*>("rename")->click();
            if (c.lines.isEmpty()) {
                QCOMPARE(m_messages, QStringList{CUsersDlg::TakenNameText()});
                QCOMPARE(Lines(dialog.accountList()), (QStringList{"alice", "Bob", "zed"}));
                continue;
            }
            QCOMPARE(Lines(dialog.accountList()), c.lines);
            QCOMPARE(Selected(dialog.accountList()), c.name);
            QCOMPARE(dialog.CurrentAccount()->userName, c.name.toStdString());
            // Find respects letter case, so this also holds for "ALICE": the old spelling must be
            // gone.
            QVERIFY(Find(dialog.Users(), "alice") == nullptr);
            QCOMPARE(Find(dialog.Users(), c.name.toStdString())->description, std::string("renamed edit"));
            // Still three, so the record was renamed and not added a second time beside the old
            // one.
            QCOMPARE(UserNames(dialog.Users()).size(), 3);
        }
    }

    void renameByF2AndCancelChangesNothing()
    {
        FakePages pages;
        CUsersDlg dialog(nullptr, false, FakeFactory(pages));
        fillStandard(dialog);
        // The key press goes to the list itself, as it would for a user who has a line selected.
        dialog.accountList()->setFocus();
        AnswerText("albert");
        QTest::keyClick(dialog.accountList(), Qt::Key_F2);
        QCOMPARE(Lines(dialog.accountList()), (QStringList{"albert", "Bob", "zed"}));

        // With false the input dialog is dismissed, so the name given must not appear anywhere.
        AnswerText("never", false);
        dialog.findChild<QPushButton*>("rename")->click();
        QCOMPARE(Lines(dialog.accountList()), (QStringList{"albert", "Bob", "zed"}));
    }

    void removeNeitherChecksNorStores()
    {
        FakePages pages;
        CUsersDlg dialog(nullptr, false, FakeFactory(pages));
        fillStandard(dialog);
        ClickLine(dialog.accountList(), "Bob");
        pages.general->shownDescription = "lost";
        // An error like this one would block any switch. That no message appears shows that
        // removing does not ask the pages.
        pages.speedLimit->error = "never asked";
        pages.log.clear();
        dialog.findChild<QPushButton*>("remove")->click();
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(Lines(dialog.accountList()), (QStringList{"alice", "zed"}));
        // Erasing Bob at index 1 moves alice from index 2 to 1, while zed stays at 0.
        QCOMPARE(UserNames(dialog.Users()), (QStringList{"zed", "alice"}));
        QVERIFY(pages.log.filter(":save:").isEmpty());
        // The page must not go on showing the text of a user who no longer exists.
        QCOMPARE(pages.general->shownDescription, std::string());
        // No neighbour is selected in place of the removed user, so buttons and pages are disabled
        // until a line is clicked.
        QVERIFY(dialog.CurrentAccount() == nullptr);
        QVERIFY(!dialog.findChild<QPushButton*>("remove")->isEnabled());
        QVERIFY(!pages.general->enabled);

        // The lines still carry the right indices after the erase.
        pages.speedLimit->error.clear();
        m_messages.clear();
        ClickLine(dialog.accountList(), "alice");
        QCOMPARE(dialog.CurrentAccount()->userName, std::string("alice"));
        ClickLine(dialog.accountList(), "zed");
        QCOMPARE(dialog.CurrentAccount()->userName, std::string("zed"));
    }

    void okStoresAndCancelSendsNothing()
    {
        // OK through the adapter: the block carries the page edits.
        {
            UsersDataDialog adapter(false, nullptr);
            const std::vector<std::uint8_t> block = Block(m_groups, m_users);
            QVERIFY(adapter.ParseBlock(block.data(), block.size()));
            // Queued before ShowModal, because that call does not return while the dialog is open;
            // the lambda runs inside its event loop. Capturing by reference works since the
            // adapter lives until the loop has ended.
            QTimer::singleShot(0, [&adapter] {
                CUsersDlg* dialog = adapter.dialog();
                auto* password = dialog->findChild<QLineEdit*>("passwordEdit");
                dialog->findChild<QPushButton*>("ok")->click();
                if (dialog->isVisible()) {
                    dialog->reject(); // a page refused: fail below instead of hanging
                }
                // Checked last on purpose: a failing QVERIFY returns from the lambda, and before
                // the click it would leave the dialog open and the test waiting.
                QVERIFY(password != nullptr);
            });
            QVERIFY(adapter.ShowModal());
            QVERIFY(m_messages.isEmpty());
            const auto sent = adapter.BuildBlock();
            QVERIFY(sent.has_value());
            std::vector<t_group> groups;
            std::vector<t_user> users;
            // The built block is parsed back, so the test compares accounts and does not depend on
            // the byte layout.
            QVERIFY(ParseAccountsBlock(sent->data(), sent->size(), groups, users));
            // Records go out in the order they came in, not in the order of the list.
            QCOMPARE(UserNames(users), (QStringList{"zed", "Bob", "alice"}));
            QCOMPARE(groups, m_groups);
        }
        // Cancel: the caller sends nothing.
        {
            UsersDataDialog adapter(true, nullptr);
            const std::vector<std::uint8_t> block = Block(m_groups, m_users);
            QVERIFY(adapter.ParseBlock(block.data(), block.size()));
            QVERIFY(adapter.dialog()->IsLocalConnection());
            QTimer::singleShot(0,
                               [&adapter] { adapter.dialog()->findChild<QPushButton*>("cancel")->click(); });
            QVERIFY(!adapter.ShowModal());
        }
        // A malformed block is refused.
        {
            UsersDataDialog adapter(false, nullptr);
            const std::uint8_t junk[] = {0xff, 0xff, 0x01};
            QVERIFY(!adapter.ParseBlock(junk, sizeof junk));
        }
    }

    void okThatCannotBuildTheBlockSaysWhyAndStaysOpen()
    {
        // A description of 30000 GBK characters, which is 90000 bytes once read as UTF-8: more
        // than a block string carries, on a user whose pages never checked it.
        t_user carol = User("zoe");
        // A home folder as the other users have it, so that the description is the only thing
        // wrong with this user.
        carol.folders = m_users[0].folders;
        // A placeholder that still fits a block string, being under 65535 bytes. It has the same
        // length as the text that replaces it, 30000 characters of 2 bytes, so the lengths written
        // into the block stay right after patching.
        carol.description = std::string(60000, '\x01');
        std::vector<std::uint8_t> block = Block(m_groups, {m_users[0], carol});
        PatchBytes(block, std::string(60000, '\x01'), QByteArray("\xB0\xA1").repeated(30000).toStdString());
        QStringList status;
        // Collects each status report as type, colon and text, so one comparison covers both.
        UsersDataDialog adapter(false, nullptr, [&status](const std::string& text, int type) {
            status << QString::number(type) + ":" + QString::fromStdString(text);
        });
        QVERIFY(adapter.ParseBlock(block.data(), block.size()));
        // Record 1 is zoe. Each character grew from 2 bytes to 3 on reading, and 30000 times 3 is
        // 90000, which no longer fits when the block is built.
        QCOMPARE(adapter.dialog()->Users()[1].description.size(), std::size_t{90000});
        bool stayedOpen = false;
        QTimer::singleShot(0, [&] {
            CUsersDlg* dialog = adapter.dialog();
            dialog->findChild<QPushButton*>("ok")->click();
            // Noted before reject() below, which hides the dialog in any case.
            stayedOpen = dialog->isVisible();
            QCOMPARE(Selected(dialog->accountList()), QStringLiteral("zed")); // back where it was
            QCOMPARE(dialog->CurrentAccount()->userName, std::string("zed"));
            // Ends the modal loop; without it ShowModal would not return.
            dialog->reject();
        });
        QVERIFY(!adapter.ShowModal());
        QVERIFY(stayedOpen);
        QCOMPARE(status,
                 QStringList{"1:无法发送帐户设置: 用户“zoe”的描述超出了服务器数据块的容量 (每个文本最多 "
                             "65535 字节，每个列表最多 65535 项)。"});
        // The refusal shows inside the dialog, not only in the log behind it.
        QCOMPARE(m_messages, QStringList{status[0].mid(2)});
    }

    void namesCompareAndSortAsTheirReadersExpect()
    {
        // Set before the accounts are loaded, so that the list is sorted by it from the start.
        SetAccountCollationLocale("zh_CN");
        FakePages pages;
        CUsersDlg dialog(nullptr, false, FakeFactory(pages));
        Fill(dialog, {}, {User("张三"), User("Émile"), User("李四"), User("émile2"), User("阿明")});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The Chinese names stand in pinyin order, a, li, zhang, and ahead of the Latin ones. The
        // accented capital and small letter sort together, so only the trailing 2 separates the
        // last two.
        QCOMPARE(Lines(dialog.accountList()), (QStringList{"阿明", "李四", "张三", "Émile", "émile2"}));
        // Letter case in any script makes no new name.
        for (const char* taken : {"ÉMILE", "émile"}) {
            m_messages.clear();
            AnswerNewUser(QString::fromUtf8(taken), QString());
            dialog.findChild<QPushButton*>("add")->click();
            QCOMPARE(m_messages, QStringList{CUsersDlg::TakenNameText()});
        }
        // A name over the 65535 bytes a block string carries (21846 characters of 3 bytes).
        m_messages.clear();
        // 21846 times 3 is 65538 bytes, just over the limit; one character less would be exactly
        // 65535.
        AnswerNewUser(QString(21846, QChar(0x738B)), QString());
        dialog.findChild<QPushButton*>("add")->click();
        QCOMPARE(m_messages, QStringList{"该文本过长，无法发送到服务器 (最多 65535 字节)。"});
        QCOMPARE(dialog.accountList()->count(), 5);
        AnswerNewUser(QStringLiteral("王五"), QString());
        dialog.findChild<QPushButton*>("add")->click();
        // Wang sorts between li and zhang, so the new user is inserted in the middle and not
        // appended.
        QCOMPARE(Lines(dialog.accountList()),
                 (QStringList{"阿明", "李四", "王五", "张三", "Émile", "émile2"}));
        QCOMPARE(Selected(dialog.accountList()), QStringLiteral("王五"));
        // The setting is not tied to this dialog and would otherwise carry over into the tests
        // that run after this one.
        SetAccountCollationLocale("");
    }

    void okClearsThePagesBeforeEnding()
    {
        FakePages pages;
        CUsersDlg dialog(nullptr, false, FakeFactory(pages));
        fillStandard(dialog);
        pages.general->shownDescription = "at ok";
        // From here on, a load without a user can only come from the click on OK.
        pages.log.clear();
        dialog.findChild<QPushButton*>("ok")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Storing has to come before clearing: the other way round, the emptied page would be
        // saved over alice's description.
        QCOMPARE(Find(dialog.Users(), "alice")->description, std::string("at ok"));
        QVERIFY(pages.log.contains("general:load:-"));
    }

    void realPagesBlockOnAnEmptyPassword()
    {
        // Without a factory the dialog makes its own pages, so the real password check is at work
        // here.
        CUsersDlg dialog(nullptr, false);
        fillStandard(dialog);
        auto* box = dialog.findChild<QCheckBox*>("passwordBox");
        auto* edit = dialog.findChild<QLineEdit*>("passwordEdit");
        QVERIFY(box && edit);
        QVERIFY(!box->isChecked()); // alice has no password
        // Ticking the box asks for a password but leaves the field empty, which is the state the
        // page refuses.
        box->click();
        QVERIFY(edit->isEnabled());
        ClickLine(dialog.accountList(), "zed");
        QCOMPARE(Selected(dialog.accountList()), QString("alice"));
        QCOMPARE(m_messages.size(), 1);
        // Looks for the word for password only, so the rest of the message may change.
        QVERIFY(m_messages.front().contains("密码"));
        QCOMPARE(dialog.CurrentIndex(), 0);
        m_messages.clear();
        // OK goes through the same check as a switch and is stopped by it.
        dialog.findChild<QPushButton*>("ok")->click();
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        QTest::keyClicks(edit, "secret");
        ClickLine(dialog.accountList(), "Bob");
        QCOMPARE(Selected(dialog.accountList()), QString("Bob"));
        // Six characters were typed and 32 are stored, so the record does not hold the text as
        // entered.
        QCOMPARE(Find(dialog.Users(), "alice")->password.size(), std::size_t(32));
        SaveScreenshot(dialog, "usersdlg_dialog");
    }

    void enterSomethingOkEnabling()
    {
        // The dialog is never run modally here; the test types into its field and calls accept()
        // directly.
        CEnterSomething dialog(CEnterSomething::kRenameAccount, CEnterSomething::kOneLinePrompt);
        QCOMPARE(dialog.windowTitle(), QString("重命名帐户"));
        QCOMPARE(dialog.findChild<QLabel*>("prompt")->text(),
                 QString("请输入你想要重命名的用户帐户的新名称"));
        auto* ok = dialog.findChild<QPushButton*>("ok");
        auto* edit = dialog.findChild<QLineEdit*>("text");
        QVERIFY(!ok->isEnabled());
        QTest::keyClicks(edit, "x");
        QVERIFY(ok->isEnabled());
        // The button follows each change of the text, so going back to an empty field disables it
        // again.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QVERIFY(!ok->isEnabled());
        // This call does not go through the disabled button, so accept() has to check the text
        // itself.
        dialog.accept(); // Enter with nothing typed
        QCOMPARE(m_messages, QStringList{"你必须输入一个字符串!"});
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        dialog.SetAllowEmpty(true);
        // Typing and erasing one letter ends with an empty field again, this time with empty text
        // allowed.
        QTest::keyClicks(edit, "y");
        QTest::keyClick(edit, Qt::Key_Backspace);
        QVERIFY(ok->isEnabled());
        m_messages.clear();
        dialog.accept();
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Text(), QString());

        // Preset text: OK enabled at once; the text comes back untrimmed.
        CEnterSomething aliases(CEnterSomething::kEditAliases, CEnterSomething::kTallPrompt);
        aliases.SetAllowEmpty(true);
        // The blanks at both ends are part of the value and have to come back with it.
        aliases.SetText(" /pub|/a ");
        QVERIFY(aliases.findChild<QPushButton*>("ok")->isEnabled());
        QCOMPARE(aliases.Text(), QString(" /pub|/a "));
        QCOMPARE(aliases.windowTitle(), QString("输入目录别名"));
        SaveScreenshot(aliases, "usersdlg_aliases");
        SaveScreenshot(dialog, "usersdlg_enter");
    }

    void newUserDialog()
    {
        CNewUserDlg dialog({"Admins", "guests", "staff"});
        auto* ok = dialog.findChild<QPushButton*>("ok");
        auto* combo = dialog.findChild<QComboBox*>("group");
        // Three groups were passed in; the fourth entry is the one for no group, put in front of
        // them.
        QCOMPARE(combo->count(), 4);
        QCOMPARE(combo->itemText(0), QString("<无>"));
        QCOMPARE(combo->itemText(1), QString("Admins"));
        QCOMPARE(combo->currentIndex(), 0);
        QVERIFY(!ok->isEnabled());
        dialog.findChild<QLineEdit*>("name")->setText("用户一");
        // A name alone is enough for OK, while a group may be left out.
        QVERIFY(ok->isEnabled());
        // For the entry without a group the result is an empty string, not the text shown in the
        // box.
        QCOMPARE(dialog.Group(), QString());
        // The leading entry shifts the groups by one: staff is at index 2 in the argument and at 3
        // here.
        combo->setCurrentIndex(3);
        QCOMPARE(dialog.Group(), QString("staff"));
        QCOMPARE(dialog.Name(), QString("用户一"));
        SaveScreenshot(dialog, "usersdlg_newuser");
    }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(UsersDlgTest)
#include "usersdlg_test.moc"
