// The account general pages and the shared folders pages: load and store round trips,
// three-state boxes, the password kept or hashed, the group choice, the folder list with its
// rights, add, remove, rename, home and aliases, and every check with its message.
#include "accounts/AccountsBlock.h"
#include "accounts/ui/EnterSomething.h"
#include "accounts/ui/GroupsDlg.h"
#include "accounts/ui/GroupsDlgGeneral.h"
#include "accounts/ui/GroupsDlgSharedFolders.h"
#include "accounts/ui/UsersDlg.h"
#include "accounts/ui/UsersDlgGeneral.h"
#include "accounts/ui/UsersDlgSharedFolders.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/MessageBoxes.h"
#include "ui/AccountPageFixture.h"
#include "ui/MessageBoxRecorder.h"
#include "ui/common/Icons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A page shown the way the dialog shows it, and laid out so clicks land on the controls.
template <class Page, class Record> struct Shown : ShownAccountPage<Page, Record>
{
    using ShownAccountPage<Page, Record>::ShownAccountPage;

    // Hides the base's load, which does not show the page. The page is shown on the first load
    // only, and the events are processed so that the layout is done before ClickBox measures a
    // box.
    void load(const Record& shown)
    {
        ShownAccountPage<Page, Record>::load(shown);
        if (!this->page.isVisible()) {
            this->page.show();
            QApplication::processEvents();
        }
    }
    // A wrong name ends the whole program through qFatal in get, so callers use the result without
    // a null check.
    QCheckBox* box(const char* name) const { return this->template get<QCheckBox>(name); }
};

using UserGeneral = Shown<CUsersDlgGeneral, t_user>;
using GroupGeneral = Shown<CGroupsDlgGeneral, t_group>;
using UserFolders = Shown<CUsersDlgSharedFolders, t_user>;
using GroupFolders = Shown<CGroupsDlgSharedFolders, t_group>;

// Builds a folder with the read and list rights set; the other rights stay as t_sharedfolder
// starts them. Tests that need more set the fields afterwards.
t_sharedfolder Folder(const char* path, bool home = false, std::vector<std::string> aliases = {})
{
    t_sharedfolder folder;
    folder.path = path;
    folder.aliases = std::move(aliases);
    folder.readFiles = 1;
    folder.listDirs = 1;
    folder.isHome = home ? 1 : 0;
    return folder;
}

// Both texts are copied into the record, so a caller may pass the data of a temporary QByteArray.
// An empty group means the user belongs to none.
t_user User(const char* name, const char* group = "")
{
    t_user user;
    user.userName = name;
    user.groupName = group;
    return user;
}

// Gives the box as a record value: 0 clear, 1 ticked, 2 as the group. Qt numbers the states
// differently (partial is 1, checked is 2), so a plain cast would swap them. Partial is tested
// first because isChecked() is also true for a partial box.
int State(QCheckBox* box)
{
    return static_cast<int>(box->checkState()) == Qt::PartiallyChecked ? 2 : (box->isChecked() ? 1 : 0);
}

// A click on the box's indicator (a click beyond its text does not toggle it).
void ClickBox(QCheckBox* box)
{
    // Six pixels from the left and half way down lies on the indicator. The height is only right
    // after the page has been laid out.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Types like a person, any characters (QTest::keyClicks takes Latin-1 only).
void TypeText(QWidget* widget, const QString& text)
{
    // Each character goes as a press and a release whose text matters and whose key code does not.
    // The loop works on UTF-16 units, so a character outside the basic plane would arrive in two
    // halves.
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Compares the path column exactly and gives the first match, or null when there is none. With two
// "/a" lines the second is never returned.
QTreeWidgetItem* LineWithText(QTreeWidget* list, const QString& text)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == text) {
            return list->topLevelItem(i);
        }
    }
    return nullptr;
}

// Texts from top to bottom as the list shows them, so a comparison also checks the order. Column 0
// holds the paths, column 1 the aliases.
QStringList LineTexts(QTreeWidget* list, int column = 0)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        texts << list->topLevelItem(i)->text(column);
    }
    return texts;
}

// QIcon has no comparison, so both icons are drawn at 16 pixels and the images compared. The tests
// take a line without the folder icon as the home line.
bool ShowsFolderIcon(QTreeWidgetItem* line)
{
    return line->icon(0).pixmap(16).toImage() == icons::Make(icons::Kind::RowFolder).pixmap(16).toImage();
}

// Answers the next modal text input: sets the text, then OK (true) or Cancel (false).
void AnswerEnterSomething(const QString& text, bool accept, QString* preset = nullptr)
{
    // The modal dialog blocks its opener, so the answer must be queued before the dialog is
    // opened; the timer then fires inside the dialog's own event loop. A preset pointer must stay
    // valid until then.
    QTimer::singleShot(0, [text, accept, preset] {
        auto* dialog = qobject_cast<CEnterSomething*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        // Read before SetText below, otherwise the caller would get back its own answer.
        if (preset != nullptr) {
            *preset = dialog->Text();
        }
        dialog->SetText(text);
        if (accept) {
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
}

// SaveScreenshot(users, "users_general") writes accountpages1_users_general.png into the folder
// named by QUARROW_ARTIFACTS, or into the temporary folder when the variable is unset.
void SaveScreenshot(QWidget& widget, const QString& name)
{
    widget.show();
    QApplication::processEvents();
    const QString dir = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(dir);
    QVERIFY(widget.grab().save(dir + "/accountpages1_" + name + ".png"));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a partner ending in _data once per
// row. Every test builds its own pages, so only the message list and the message box answerer are
// shared, and init and cleanup reset those.
class AccountPages1Test : public QObject
{
    Q_OBJECT
private:
    // The answerer set in init holds a reference to this list, so it must exist for as long as the
    // answerer is set.
    QStringList m_messages;

private slots:
    // Runs before every test and every data row and empties the list, so a test compares only its
    // own messages. Message boxes are answered with yes and never block.
    void init() { RecordMessageBoxes(m_messages); }
    // Qt Test also calls this after a failed test, so the answerer does not stay set with its
    // reference to the list.
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    void userGeneralShowsGroupValues_data();
    void userGeneralShowsGroupValues();
    void userGeneralStoresPasswords_data();
    void userGeneralStoresPasswords();
    void userGeneralChecks_data();
    void userGeneralChecks();
    void userGeneralEnabling();
    void choosingAGroupOffersAsTheGroup();
    void choosingNoGroupResolvesAsTheGroup();
    void joiningAndLeavingAGroupKeepsStoredValues();
    void savingAloneStoresWhatTheControlsShow();
    void groupGeneralRoundTrip();
    void descriptionIsStoredWholeOrRefused();

    void foldersLoadSortedWithAliasesAndHomeIcon();
    void rightsStayWithTheirFolder();
    void appendFollowsWrite();
    void addedFolderBecomesHome_data();
    void addedFolderBecomesHome();
    void addOnALocalConnectionUsesTheFolderPicker();
    void remotePathsAreTypedInPlace();
    void removeKeepsLinesOnTheirFolders();
    void linesSortInTheOrderOfOneByOneInsertion();
    void setAsHomeMovesTheIcon();
    void editAliases();
    void folderChecks_data();
    void folderChecks();
    void noAccountDisablesEverything();
    void contextMenuGreysWithoutASelection();

    void pagesInsideTheUsersDialog();
    void screenshots();
};

// ---- general pages ----

void AccountPages1Test::userGeneralShowsGroupValues_data()
{
    // One stored number goes into all three fields, but the boxes may show it differently, so the
    // shown and saved values are lists. The rows must give their values in the order of these
    // columns.
    QTest::addColumn<QString>("groupName");
    QTest::addColumn<int>("stored"); // accessEnabled, ignoreServerUserLimit and requireTls
    QTest::addColumn<QString>("shownGroup");
    QTest::addColumn<bool>("threeState");
    QTest::addColumn<QList<int>>("shown"); // enable, ignore, TLS
    QTest::addColumn<QString>("savedGroup");
    QTest::addColumn<QList<int>>("saved");

    QTest::newRow("member, as the group")
        << "guests" << 2 << "guests" << true << QList<int>{2, 2, 2} << "guests" << QList<int>{2, 2, 2};
    // What the box shows never goes back in place of the stored name: only a choice does.
    QTest::newRow("member, yes") << "Guests" << 1 << "guests" << true << QList<int>{1, 1, 1} << "Guests"
                                 << QList<int>{1, 1, 1};
    // "ADM" finds "Admins" by its first letters and without regard to case, and the record still
    // holds "ADM" after storing.
    QTest::newRow("prefix shows the full name")
        << "ADM" << 0 << "Admins" << true << QList<int>{0, 0, 0} << "ADM" << QList<int>{0, 0, 0};
    // A vanished group: two-state boxes show what the server applies; left alone they keep the
    // stored value.
    QTest::newRow("group gone") << "nobody" << 2 << "<无>" << false << QList<int>{0, 1, 0} << "nobody"
                                << QList<int>{2, 2, 2};
    // An empty name selects the "<无>" entry. With no group to follow, the boxes offer two states.
    QTest::newRow("no group") << "" << 1 << "<无>" << false << QList<int>{1, 1, 1} << ""
                              << QList<int>{1, 1, 1};
}

// A round trip with untouched controls: load a record, compare what the page shows, then store and
// compare what comes back. Showing and storing are separate expectations because a box may show 0
// or 1 for a stored 2.
void AccountPages1Test::userGeneralShowsGroupValues()
{
    QFETCH(QString, groupName);
    QFETCH(int, stored);
    QFETCH(QString, shownGroup);
    QFETCH(bool, threeState);
    QFETCH(QList<int>, shown);
    QFETCH(QString, savedGroup);
    QFETCH(QList<int>, saved);

    UserGeneral p({"Admins", "guests"});
    t_user user = User("alice", groupName.toUtf8().constData());
    // The same number in all three fields shows how each box reads it. With a vanished group, a
    // stored 2 appears as 0 for access, 1 for the user limit and 0 for TLS.
    user.accessEnabled = user.ignoreServerUserLimit = user.requireTls = stored;
    user.maxConnections = 12;
    user.maxConnectionsPerAddress = 3;
    user.description = "第一行\n第二行";
    p.load(user);

    QCOMPARE(p.get<QComboBox>("groupCombo")->currentText(), shownGroup);
    const QList<QCheckBox*> boxes = {p.box("enableBox"), p.box("ignoreUserLimitBox"), p.box("requireTlsBox")};
    QList<int> states;
    for (QCheckBox* box : boxes) {
        // The style is compared apart from the state, since a tick looks the same on a two-state
        // and a three-state box.
        QCOMPARE(box->isTristate(), threeState);
        states << State(box);
    }
    QCOMPARE(states, shown);
    QCOMPARE(p.get<QLineEdit>("maxConnectionsEdit")->text(), QStringLiteral("12"));
    QCOMPARE(p.get<QLineEdit>("perAddressEdit")->text(), QStringLiteral("3"));

    // An empty text means the check passed. checkAndSave stores only in that case, so the
    // comparisons below would see the loaded record if it failed.
    QCOMPARE(p.checkAndSave(), QString());
    QCOMPARE(QString::fromStdString(p.record.groupName), savedGroup);
    QCOMPARE((QList<int>{p.record.accessEnabled, p.record.ignoreServerUserLimit, p.record.requireTls}),
             saved);
    QCOMPARE(p.record.maxConnections, 12);
    QCOMPARE(p.record.maxConnectionsPerAddress, 3);
    QCOMPARE(p.record.description, std::string("第一行\n第二行"));
}

// Three cases are told apart: an untouched field keeps the stored value whatever its form, typed
// text is hashed, and a cleared box empties the password.
void AccountPages1Test::userGeneralStoresPasswords_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("tick"); // the box's state before storing
    QTest::addColumn<bool>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    const QString digest = QStringLiteral("5eb65d433a752f20d1da4eb86c784c8a"); // MD5 of "secret"
    QTest::newRow("untouched digest kept") << digest << true << false << QString() << digest;
    QTest::newRow("untouched foreign value kept") << "Plain" << true << false << QString() << "Plain";
    QTest::newRow("new password hashed") << "" << true << true << "secret" << digest;
    // Typed text is hashed even when it looks like a digest. The same 32 characters are kept as
    // they are in the first row, where nobody types.
    QTest::newRow("digest typed is hashed again")
        << digest << true << true << digest << QStringLiteral("7022cd14c42ff272619d6beacdc9ffde");
    // The two characters are six bytes in UTF-8, and those bytes are hashed. Another encoding
    // would give another digest.
    QTest::newRow("chinese password hashed from UTF-8")
        << "" << true << true << QStringLiteral("密码") << QStringLiteral("a8105204604a0b11e916f3879aae3b0b");
    QTest::newRow("box cleared") << digest << false << false << QString() << QString();
    // The cleared box wins over the typed "x": the stored password becomes empty instead of a
    // digest of the new text.
    QTest::newRow("box cleared after typing") << digest << false << true << "x" << QString();
}

void AccountPages1Test::userGeneralStoresPasswords()
{
    QFETCH(QString, stored);
    QFETCH(bool, tick);
    QFETCH(bool, type);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    UserGeneral p;
    t_user user = User("alice");
    user.password = stored.toStdString();
    p.load(user);
    auto* edit = p.get<QLineEdit>("passwordEdit");
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    // The box starts ticked exactly when a password is stored, so the rows with an empty stored
    // value start with a clear box.
    QCOMPARE(p.box("passwordBox")->isChecked(), !stored.isEmpty());
    // Clicks only when the box differs from the wanted state. In "new password hashed" it starts
    // clear and is clicked once; in "digest typed is hashed again" it is ticked already.
    if (p.box("passwordBox")->isChecked() != tick) {
        ClickBox(p.box("passwordBox"));
    }
    if (type) {
        // In "box cleared after typing" the click above has disabled the field, and a disabled
        // widget ignores key events. Enabling it here lets the text in, so that row tests a
        // changed field under a clear box.
        edit->setEnabled(true);
        // Removes what the load put into the field, so that the typed text is its whole content.
        edit->clear();
        TypeText(edit, typed);
    }
    QCOMPARE(p.checkAndSave(), QString());
    QCOMPARE(QString::fromStdString(p.record.password), expected);
}

// A row with a focus name expects the check to fail, a row without one expects it to pass. The two
// stored columns are compared only for passing rows, so their zeros in the failing row mean
// nothing.
void AccountPages1Test::userGeneralChecks_data()
{
    QTest::addColumn<bool>("passwordBox");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("maxConnections");
    QTest::addColumn<QString>("perAddress");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("storedMax");
    QTest::addColumn<int>("storedPerAddress");

    // Both limits are fine here, so only the empty password under a ticked box can stop the check.
    QTest::newRow("empty password") << true << ""
                                    << "5"
                                    << "2"
                                    << "不允许使用空密码。请输入一个密码!"
                                    << "passwordEdit" << 0 << 0;
    QTest::newRow("empty limits read as 0") << true << "pw"
                                            << ""
                                            << ""
                                            << ""
                                            << "" << 0 << 0;
    // Nine digits are the most the fields take, and 999999999 still fits a 32-bit int, whose
    // largest value is 2147483647.
    QTest::newRow("largest limits") << false << ""
                                    << "999999999"
                                    << "999999999"
                                    << ""
                                    << "" << 999999999 << 999999999;
    // The tenth digit is not taken: typing "1234567890" leaves "123456789". The text is cut and
    // not refused.
    QTest::newRow("ten digits cut to nine") << false << ""
                                            << "1234567890"
                                            << "7"
                                            << ""
                                            << "" << 123456789 << 7;
    // Letters never enter the field, so "1a2" becomes 12. "b" leaves the field empty, which is
    // read as 0.
    QTest::newRow("letters refused by the field") << false << ""
                                                  << "1a2"
                                                  << "b"
                                                  << ""
                                                  << "" << 12 << 0;
}

void AccountPages1Test::userGeneralChecks()
{
    QFETCH(bool, passwordBox);
    QFETCH(QString, password);
    QFETCH(QString, maxConnections);
    QFETCH(QString, perAddress);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(int, storedMax);
    QFETCH(int, storedPerAddress);

    UserGeneral p;
    t_user user = User("alice");
    user.password = "5eb65d433a752f20d1da4eb86c784c8a";
    // 40 appears in no row, so finding it afterwards proves that nothing was stored, and finding
    // another number proves that something was.
    user.maxConnections = 40;
    user.maxConnectionsPerAddress = 40;
    p.load(user);
    p.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.page));
    // Focus is only given inside an active window, and the focus comparison below depends on it.
    p.page.activateWindow();
    p.box("passwordBox")->setChecked(passwordBox);
    // Brings the password field in line with the box before typing; while disabled it would take
    // no keys.
    p.page.UpdateEnabling();
    p.get<QLineEdit>("passwordEdit")->clear();
    QTest::keyClicks(p.get<QLineEdit>("passwordEdit"), password);
    for (const char* name : {"maxConnectionsEdit", "perAddressEdit"}) {
        p.get<QLineEdit>(name)->clear();
        // Both limit fields share this loop, and the first letter of the control's name picks the
        // column to type.
        QTest::keyClicks(p.get<QLineEdit>(name), name[0] == 'm' ? maxConnections : perAddress);
    }
    // Puts the focus on a field that no row expects, so focus on the password field later must
    // come from the check.
    p.get<QPlainTextEdit>("descriptionEdit")->setFocus();

    QCOMPARE(p.checkAndSave(), message);
    if (!focus.isEmpty()) {
        // Retries for a while, because a focus change may need the event loop to run.
        QTRY_COMPARE(QApplication::focusWidget(), p.get<QWidget>(focus.toLatin1().constData()));
        QCOMPARE(p.record.maxConnections, 40); // nothing stored
    } else {
        QCOMPARE(p.record.maxConnections, storedMax);
        QCOMPARE(p.record.maxConnectionsPerAddress, storedPerAddress);
    }
}

// Follows one page from no account to a loaded user and through several clicks on the password
// box. The order matters, since each click builds on the state left by the one before.
void AccountPages1Test::userGeneralEnabling()
{
    UserGeneral p({"guests"});
    p.clear();
    for (const char* name : {"enableBox", "passwordBox", "passwordEdit", "groupCombo", "ignoreUserLimitBox",
                             "maxConnectionsEdit", "perAddressEdit", "requireTlsBox", "descriptionEdit"}) {
        QVERIFY2(!p.get<QWidget>(name)->isEnabled(), name);
    }
    // -1 means nothing is chosen. Index 0 would be "<无>", which is a real choice for a user.
    QCOMPARE(p.get<QComboBox>("groupCombo")->currentIndex(), -1);
    QCOMPARE(p.box("passwordBox")->isChecked(), false);
    QCOMPARE(p.get<QLineEdit>("maxConnectionsEdit")->text(), QString());
    QCOMPARE(p.page.CheckPage(), QString()); // a cleared page passes

    p.load(User("bob"));
    QVERIFY(p.get<QWidget>("groupCombo")->isEnabled());
    QVERIFY(!p.get<QWidget>("passwordEdit")->isEnabled());
    // The first click ticks the box and opens the field, the second reverses both. A third click
    // below leaves the box ticked over an empty password for the checks that follow.
    ClickBox(p.box("passwordBox"));
    QVERIFY(p.get<QWidget>("passwordEdit")->isEnabled());
    ClickBox(p.box("passwordBox"));
    QVERIFY(!p.get<QWidget>("passwordEdit")->isEnabled());
    // Unchecked while no account is current (the shown one was just removed).
    ClickBox(p.box("passwordBox"));
    // The page asks its host for the current account at the moment of the check. With the same
    // controls the check passes while the host has none and fails as soon as it has one again.
    p.host.current = nullptr;
    QCOMPARE(p.page.CheckPage(), QString());
    p.host.current = &p.record;
    QCOMPARE(p.page.CheckPage(), QStringLiteral("不允许使用空密码。请输入一个密码!"));
    // One group plus the leading "<无>" entry makes two.
    QCOMPARE(p.get<QComboBox>("groupCombo")->count(), 2);
    QCOMPARE(p.get<QComboBox>("groupCombo")->itemText(0), QStringLiteral("<无>"));
}

void AccountPages1Test::choosingAGroupOffersAsTheGroup()
{
    UserGeneral p({"guests"});
    p.load(User("bob"));
    auto* combo = p.get<QComboBox>("groupCombo");
    combo->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends for a user's choice. The signal is
    // emitted by hand so that the page treats this as one.
    emit combo->activated(1);
    QCOMPARE(p.record.groupName, std::string("guests")); // at once, before any store
    QVERIFY(p.box("enableBox")->isTristate());
    QVERIFY(p.box("ignoreUserLimitBox")->isTristate());
    QVERIFY(!p.box("requireTlsBox")->isTristate()); // keeps its style
    // Exactly one notice is expected, and it says that the user now has a group.
    QCOMPARE(p.host.membershipNotices, std::vector<bool>{true});
    // The partial state became possible through the choice of the group, and it must be stored as
    // 2.
    p.box("enableBox")->setCheckState(Qt::PartiallyChecked);
    QCOMPARE(p.checkAndSave(), QString());
    QCOMPARE(p.record.accessEnabled, 2);
}

// Leaving a group turns "as the group" into plain values on two boxes but not on the TLS box. What
// was typed before the change must survive it.
void AccountPages1Test::choosingNoGroupResolvesAsTheGroup()
{
    UserGeneral p({"guests"});
    t_user user = User("bob", "guests");
    user.accessEnabled = 2;
    user.ignoreServerUserLimit = 2;
    user.requireTls = 2;
    p.load(user);
    // Ticks the box and types before the group change. If that change reloaded the page from the
    // record, the text would be lost.
    ClickBox(p.box("passwordBox"));
    QTest::keyClicks(p.get<QLineEdit>("passwordEdit"), "secret");

    auto* combo = p.get<QComboBox>("groupCombo");
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    QCOMPARE(p.record.groupName, std::string());
    // Leaving the group by hand turns 2 into 1 for access and 0 for the user limit. A vanished
    // group in the earlier test shows 0 and 1 instead, so the two cases must be kept apart.
    QCOMPARE(State(p.box("enableBox")), 1);
    QCOMPARE(State(p.box("ignoreUserLimitBox")), 0);
    QVERIFY(!p.box("enableBox")->isTristate());
    QVERIFY(!p.box("ignoreUserLimitBox")->isTristate());
    QVERIFY(p.box("requireTlsBox")->isTristate()); // keeps style and state
    QCOMPARE(State(p.box("requireTlsBox")), 2);
    // The dialog's own controls also depend on the membership, so the page asks the host once to
    // update them and reports once that the group is gone.
    QCOMPARE(p.host.dialogEnablings, 1);
    QCOMPARE(p.host.membershipNotices, std::vector<bool>{false});

    QCOMPARE(p.checkAndSave(), QString());
    QCOMPARE(p.record.accessEnabled, 1);
    QCOMPARE(p.record.ignoreServerUserLimit, 0);
    // The TLS box kept three states and was not touched, so its 2 is stored even though the user
    // no longer has a group.
    QCOMPARE(p.record.requireTls, 2);
    // The password typed before the group change is still stored as its digest.
    QCOMPARE(p.record.password, std::string("5eb65d433a752f20d1da4eb86c784c8a"));
}

// Values no two-state box means come back after a trip into a group and out again, as long as
// the boxes were left alone.
void AccountPages1Test::joiningAndLeavingAGroupKeepsStoredValues()
{
    UserGeneral p({"guests"});
    t_user user = User("bob");
    user.accessEnabled = 2;         // shown clear
    user.ignoreServerUserLimit = 2; // shown ticked
    // 5 matches none of the states a box can show, so it can only come back if the loaded value is
    // kept beside the box.
    user.requireTls = 5;
    p.load(user);
    QCOMPARE((QList<int>{State(p.box("enableBox")), State(p.box("ignoreUserLimitBox"))}), (QList<int>{0, 1}));
    auto* combo = p.get<QComboBox>("groupCombo");
    // Index 1 is "guests" and index 0 is "<无>", so the user joins the group and leaves it again.
    for (int choice : {1, 0}) {
        combo->setCurrentIndex(choice);
        emit combo->activated(choice);
    }
    QCOMPARE((QList<int>{State(p.box("enableBox")), State(p.box("ignoreUserLimitBox"))}), (QList<int>{0, 1}));
    QCOMPARE(p.checkAndSave(), QString());
    // The boxes show 0 and 1 as they did after loading, so they count as untouched. The stored 2,
    // 2 and 5 must come back, not the 0 and 1 on the screen.
    QCOMPARE((QList<int>{p.record.accessEnabled, p.record.ignoreServerUserLimit, p.record.requireTls}),
             (QList<int>{2, 2, 5}));
}

// SaveAccount without a check before it (the dialog checks first) still reads the controls.
void AccountPages1Test::savingAloneStoresWhatTheControlsShow()
{
    UserGeneral u;
    u.load(User("alice"));
    ClickBox(u.box("enableBox"));
    u.get<QLineEdit>("maxConnectionsEdit")->setText("9");
    // save() writes into a copy of the shown record, so the values must be read from its result;
    // u.record stays as it was loaded.
    const t_user user = u.save();
    QCOMPARE(user.accessEnabled, 0);
    QCOMPARE(user.maxConnections, 9);

    GroupGeneral g;
    g.load(t_group{});
    ClickBox(g.box("ignoreUserLimitBox"));
    g.get<QPlainTextEdit>("descriptionEdit")->setPlainText(QStringLiteral("新"));
    const t_group group = g.save();
    // A new group starts with this setting off, so the one click above turns it to 1.
    QCOMPARE(group.ignoreServerUserLimit, 1);
    QCOMPARE(group.description, std::string("新"));
}

void AccountPages1Test::groupGeneralRoundTrip()
{
    GroupGeneral p;
    // Starts without an account, so the load below must also enable the controls again.
    p.clear();
    QVERIFY(!p.box("enableBox")->isEnabled());
    QCOMPARE(p.box("enableBox")->text(), QStringLiteral("允许组内用户进行访问。"));

    t_group group;
    group.groupName = "guests";
    group.accessEnabled = 0;
    group.ignoreServerUserLimit = 1;
    group.requireTls = 2; // not a group value: shown as the server reads it, kept while untouched
    group.maxConnections = 7;
    group.maxConnectionsPerAddress = 0;
    group.description = "说明";
    p.load(group);
    QVERIFY(p.box("enableBox")->isEnabled());
    for (const char* name : {"enableBox", "ignoreUserLimitBox", "requireTlsBox"}) {
        QVERIFY2(!p.box(name)->isTristate(), name);
    }
    // The stored TLS value 2 shows as a clear box here. Access 0 and user limit 1 show as they
    // are.
    QCOMPARE((QList<int>{State(p.box("enableBox")), State(p.box("ignoreUserLimitBox")),
                         State(p.box("requireTlsBox"))}),
             (QList<int>{0, 1, 0}));
    ClickBox(p.box("enableBox"));
    // An emptied limit is read as 0, the same as the loaded value, so it must pass the check.
    p.get<QLineEdit>("perAddressEdit")->clear();
    QCOMPARE(p.checkAndSave(), QString());
    QCOMPARE(p.record.accessEnabled, 1);
    QCOMPARE(p.record.ignoreServerUserLimit, 1);
    // The first store changed access only. The TLS box still shows its loaded state, so the 2
    // stays although the box looks like a 0.
    QCOMPARE(p.record.requireTls, 2);
    ClickBox(p.box("requireTlsBox")); // a state other than the loaded one: the box's own value
    QCOMPARE(p.checkAndSave(), QString());
    // The click turned the TLS box from clear to ticked, and from then on the box decides: 1
    // replaces the 2.
    QCOMPARE(p.record.requireTls, 1);
    QCOMPARE(p.record.maxConnections, 7);
    QCOMPARE(p.record.maxConnectionsPerAddress, 0);
    QCOMPARE(p.record.description, std::string("说明"));
}

void AccountPages1Test::descriptionIsStoredWholeOrRefused()
{
    // Longer than the field's 20000 characters, every line break form, no-break spaces and tabs:
    // an untouched field gives it back byte for byte.
    std::string received;
    for (int i = 0; i < 3000; ++i) {
        received += "说明\u00A0\t行" + std::to_string(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
    }
    GroupGeneral p;
    t_group group;
    group.description = received;
    p.load(group);
    p.showActive();
    // The whole text must be in the field despite its limit. toPlainText gives plain spaces for
    // no-break spaces and LF for the breaks, so the exact bytes cannot be rebuilt from it and must
    // come from what was loaded.
    QVERIFY(p.get<QPlainTextEdit>("descriptionEdit")->toPlainText().size() > 20000);
    QCOMPARE(p.checkAndSave(), QString());
    QVERIFY(p.record.description == received);

    // What the block cannot carry (over 65535 bytes of UTF-8, as a long GBK text becomes) is
    // refused on the field by reading the controls, before the page's own checks.
    UserGeneral u;
    t_user user = User("alice");
    // 22000 single bytes and 15000 characters of three bytes each make 67000 bytes, over the 65535
    // allowed, although there are only 37000 characters. The limit counts bytes.
    user.description = std::string(22000, 'x');
    for (int i = 0; i < 15000; ++i) {
        user.description += "说";
    }
    u.load(user);
    u.showActive();
    u.box("passwordBox")->setChecked(true); // an empty password comes second
    // This return value says that reading the controls has already shown its message. The check
    // still counts as failed, so nothing is stored, and the single recorded message shows that the
    // empty password was not reached.
    QCOMPARE(u.checkAndSave(), CUsersDlgGeneral::ReportedByExchange());
    QCOMPARE(m_messages, QStringList{CDataExchange::TooLongPrompt(65535)});
    QCOMPARE(QApplication::focusWidget(), u.get<QPlainTextEdit>("descriptionEdit"));
    QCOMPARE(u.record.description, user.description);
}

// ---- shared folders pages ----

void AccountPages1Test::foldersLoadSortedWithAliasesAndHomeIcon()
{
    UserFolders p;
    t_user user = User("alice");
    // The folders are given out of order, and the home folder is neither first in the record nor
    // first on the screen, so neither position can pass for the home mark.
    user.folders = {Folder("/srv/b", false, {"/x", "/y"}), Folder("C:\\pub", true), Folder("/srv/A")};
    p.load(user);
    auto* list = p.get<QTreeWidget>("folderList");
    QCOMPARE(LineTexts(list), (QStringList{"/srv/A", "/srv/b", "C:\\pub"}));
    // Several aliases share one cell, joined with "|". The empty cells belong to folders without
    // aliases.
    QCOMPARE(LineTexts(list, 1), (QStringList{"", "/x|/y", ""}));
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("目录"));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("别名"));
    QVERIFY(ShowsFolderIcon(list->topLevelItem(0)));
    QVERIFY(ShowsFolderIcon(list->topLevelItem(1)));
    QVERIFY(!ShowsFolderIcon(list->topLevelItem(2)));
    // Loading selects nothing. The rights boxes then have no folder to work on, so they and the
    // remove button stay disabled.
    QVERIFY(list->selectedItems().isEmpty());
    QVERIFY(!p.box("readBox")->isEnabled());
    QVERIFY(!p.get<QWidget>("removeButton")->isEnabled());
}

void AccountPages1Test::rightsStayWithTheirFolder()
{
    GroupFolders p;
    t_group group;
    group.folders = {Folder("/a"), Folder("/b")};
    group.folders[1].autoCreate = 1;
    p.load(group);
    auto* list = p.get<QTreeWidget>("folderList");
    // The selected line decides which folder the boxes show and change, so a line must be selected
    // before any click on a right.
    list->setCurrentItem(LineWithText(list, "/a"));
    QVERIFY(p.box("readBox")->isChecked());
    QVERIFY(!p.box("autoCreateBox")->isChecked());
    ClickBox(p.box("writeBox"));
    ClickBox(p.box("deleteDirsBox"));
    ClickBox(p.box("autoCreateBox"));

    // Moving the selection must first store the boxes into "/a" and then show "/b". In the wrong
    // order, the three ticks just made would land on "/b" or be lost.
    list->setCurrentItem(LineWithText(list, "/b"));
    QVERIFY(p.box("autoCreateBox")->isChecked());
    QVERIFY(!p.box("writeBox")->isChecked());
    ClickBox(p.box("readBox"));
    p.page.SaveAccount(p.record); // stores the selected folder

    const t_sharedfolder& a = p.record.folders[0];
    const t_sharedfolder& b = p.record.folders[1];
    // Read and list were set by Folder, and the three clicks added write, delete folders and
    // automatic creation.
    QCOMPARE((QList<int>{a.readFiles, a.writeFiles, a.deleteDirs, a.listDirs, a.autoCreate}),
             (QList<int>{1, 1, 1, 1, 1}));
    // One click took the read right away. Write must still be 0, which shows that nothing carried
    // over from "/a".
    QCOMPARE((QList<int>{b.readFiles, b.writeFiles, b.listDirs, b.autoCreate}), (QList<int>{0, 0, 1, 1}));

    // The user page has no automatic creation box and leaves the value alone.
    UserFolders u;
    t_user user = User("alice");
    user.folders = {Folder("/a", true)};
    user.folders[0].autoCreate = 1;
    u.load(user);
    QVERIFY(u.page.findChild<QCheckBox*>("autoCreateBox") == nullptr);
    auto* userList = u.get<QTreeWidget>("folderList");
    userList->setCurrentItem(userList->topLevelItem(0));
    ClickBox(u.box("createDirsBox"));
    u.page.SaveAccount(u.record);
    // Only the clicked right changes. The home mark and the automatic creation value have no box
    // to be read from on this page, so storing must leave them alone.
    QCOMPARE(u.record.folders[0].createDirs, 1);
    QCOMPARE(u.record.folders[0].autoCreate, 1);
    QCOMPARE(u.record.folders[0].isHome, 1);
}

void AccountPages1Test::appendFollowsWrite()
{
    UserFolders p;
    t_user user = User("alice");
    user.folders = {Folder("/a", true)};
    user.folders[0].writeFiles = 1;
    user.folders[0].appendFiles = 1;
    p.load(user);
    auto* list = p.get<QTreeWidget>("folderList");
    list->setCurrentItem(list->topLevelItem(0));
    QVERIFY(p.box("appendBox")->isEnabled());
    ClickBox(p.box("writeBox"));
    QVERIFY(!p.box("appendBox")->isEnabled());
    // The greyed box keeps its tick and its value is still stored: append stays 1 while write goes
    // to 0. Turning write on again therefore brings back the former choice.
    QVERIFY(p.box("appendBox")->isChecked());
    p.page.SaveAccount(p.record);
    QCOMPARE(p.record.folders[0].writeFiles, 0);
    QCOMPARE(p.record.folders[0].appendFiles, 1);
    ClickBox(p.box("writeBox"));
    QVERIFY(p.box("appendBox")->isEnabled());
}

void AccountPages1Test::addedFolderBecomesHome_data()
{
    QTest::addColumn<bool>("groupPage");
    QTest::addColumn<QString>("groupName");
    QTest::addColumn<int>("existing");
    QTest::addColumn<bool>("home");
    QTest::newRow("first folder of a user without group") << false << "" << 0 << true;
    // A group member is not given a home folder. The check does not ask one of members either, as
    // the folder check rows show.
    QTest::newRow("first folder of a group member") << false << "guests" << 0 << false;
    QTest::newRow("second folder of a user") << false << "" << 1 << false;
    QTest::newRow("first folder of a group") << true << "" << 0 << true;
    QTest::newRow("second folder of a group") << true << "" << 1 << false;
}

void AccountPages1Test::addedFolderBecomesHome()
{
    QFETCH(bool, groupPage);
    QFETCH(QString, groupName);
    QFETCH(int, existing);
    QFETCH(bool, home);

    // The two pages and records are different types, so the steps are a generic lambda that works
    // for both. The QVERIFY and QCOMPARE macros inside return from the lambda only, so nothing may
    // follow its call that relies on their success.
    auto run = [&](auto& p, auto record) {
        record.groupName = groupName.toStdString();
        for (int i = 0; i < existing; ++i) {
            record.folders.push_back(Folder("/old"));
        }
        p.load(record);
        // Must be set before the click, because the click opens the picker at once on a local
        // connection.
        filedialogs::SetNextAnswer(std::nullopt); // the picker is cancelled
        QTest::mouseClick(p.template get<QPushButton>("addButton"), Qt::LeftButton);
        auto* list = p.template get<QTreeWidget>("folderList");
        QTreeWidgetItem* line = LineWithText(list, QStringLiteral("<新目录>"));
        QVERIFY(line != nullptr);
        QVERIFY(line->isSelected());
        // The home line is the one without the folder icon, so the icon and the record's mark are
        // checked against the same expectation.
        QCOMPARE(!ShowsFolderIcon(line), home);
        QCOMPARE(static_cast<int>(p.record.folders.size()), existing + 1);
        const t_sharedfolder& added = p.record.folders.back();
        QCOMPARE(added.isHome, home ? 1 : 0);
        // "<新目录>" is only what the line shows. The record keeps an empty path until a real one is
        // given.
        QCOMPARE(added.path, std::string());
        // The low byte must be exactly 64 + 4 + 8 = 76; the mask leaves the higher bits out of the
        // comparison.
        QCOMPARE(added.PermissionWord() & 0xff, (1 << 6) | (1 << 2) | (1 << 3));
        QVERIFY(p.box("readBox")->isChecked());
        QVERIFY(p.box("subdirsBox")->isChecked());
        // The cancelled picker left an empty path, which the check reports.
        QCOMPARE(p.page.CheckPage(), QStringLiteral("至少有一个共享目录不是有效的逻辑路径。"));
    };
    if (groupPage) {
        GroupFolders p({}, true);
        run(p, t_group());
    } else {
        UserFolders p({}, true);
        run(p, User("alice"));
    }
}

void AccountPages1Test::addOnALocalConnectionUsesTheFolderPicker()
{
    // The second argument makes the fake host report a local connection, which leads to the folder
    // picker instead of typing in the line.
    UserFolders p({}, true);
    p.load(User("alice"));
    filedialogs::SetNextAnswer(QStringLiteral("/srv/共享"));
    QTest::mouseClick(p.get<QPushButton>("addButton"), Qt::LeftButton);
    QCOMPARE(filedialogs::LastCaption(),
             QStringLiteral("请选择一个将会被添加到选定用户帐户的文件夹列表中的文件夹。"));
    QCOMPARE(filedialogs::LastStartPath(), QStringLiteral("<新目录>")); // the new line's text
    auto* list = p.get<QTreeWidget>("folderList");
    QCOMPARE(LineTexts(list), QStringList{"/srv/共享"});
    QCOMPARE(p.record.folders[0].path, std::string("/srv/共享"));
    // The user has no group, so the check asks for a home folder. It passes because the first
    // folder added became the home.
    QCOMPARE(p.page.CheckPage(), QString());

    // A double click on the path column picks again; on the alias column it edits aliases.
    filedialogs::SetNextAnswer(QStringLiteral("/srv/other"));
    // The double click is given as a signal with column 0. The picker must then start at the
    // folder's present path, and its answer replaces that path without adding a line.
    emit list->itemDoubleClicked(list->topLevelItem(0), 0);
    QCOMPARE(filedialogs::LastStartPath(), QStringLiteral("/srv/共享"));
    QCOMPARE(p.record.folders[0].path, std::string("/srv/other"));
}

void AccountPages1Test::remotePathsAreTypedInPlace()
{
    UserFolders p({}, false);
    t_user user = User("alice");
    user.folders = {Folder("C:\\pub", true)};
    p.load(user);
    p.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.page));
    p.page.activateWindow();
    auto* list = p.get<QTreeWidget>("folderList");

    QTest::mouseClick(p.get<QPushButton>("addButton"), Qt::LeftButton);
    QLineEdit* editor = nullptr;
    // The editor is created as a child of the list when editing starts, so it is looked up anew
    // until one is visible. Each later edit must look it up again, as the old pointer may be gone.
    QTRY_VERIFY((editor = list->findChild<QLineEdit*>()) != nullptr && editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("<新目录>"));
    editor->selectAll();
    QTest::keyClicks(editor, "D:\\ftp\\in");
    QTest::keyClick(editor, Qt::Key_Return);
    // A new folder goes to the end of the record, here index 1, wherever its line is sorted in the
    // list.
    QTRY_COMPARE(p.record.folders[1].path, std::string("D:\\ftp\\in"));
    QVERIFY(LineWithText(list, "D:\\ftp\\in") != nullptr);

    // F2 renames; an empty name is refused and the old one stays.
    list->setCurrentItem(LineWithText(list, "C:\\pub"));
    // The key goes to the list, so the list gets the focus that the earlier editor had taken.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    QTRY_VERIFY((editor = list->findChild<QLineEdit*>()) != nullptr && editor->isVisible());
    editor->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    // The refusal shows a message, and only after it has arrived are the record and the line
    // compared with the old path.
    QTRY_COMPARE(m_messages, QStringList{"请选择一个文件夹!"});
    QCOMPARE(p.record.folders[0].path, std::string("C:\\pub"));
    QVERIFY(LineWithText(list, "C:\\pub") != nullptr);

    // Escape changes nothing.
    QTest::mouseClick(p.get<QPushButton>("renameButton"), Qt::LeftButton);
    QTRY_VERIFY((editor = list->findChild<QLineEdit*>()) != nullptr && editor->isVisible());
    editor->setText("/ignored");
    QTest::keyClick(editor, Qt::Key_Escape);
    // The editor may be deleted or only hidden when it closes, so either one ends the wait.
    QTRY_VERIFY(editor == nullptr || !list->findChild<QLineEdit*>() ||
                !list->findChild<QLineEdit*>()->isVisible());
    QCOMPARE(p.record.folders[0].path, std::string("C:\\pub"));
}

void AccountPages1Test::removeKeepsLinesOnTheirFolders()
{
    UserFolders p;
    t_user user = User("alice");
    // The removed folder lies in the middle, so the line after it must move from record index 2 to
    // 1.
    user.folders = {Folder("/a", true), Folder("/b"), Folder("/c")};
    user.folders[2].writeFiles = 1;
    p.load(user);
    auto* list = p.get<QTreeWidget>("folderList");
    list->setCurrentItem(LineWithText(list, "/b"));
    QTest::mouseClick(p.get<QPushButton>("removeButton"), Qt::LeftButton);
    QCOMPARE(LineTexts(list), (QStringList{"/a", "/c"}));
    QCOMPARE(p.record.folders.size(), std::size_t(2));
    // Removing leaves no line selected, so a second click cannot take away a neighbour.
    QVERIFY(!p.get<QWidget>("removeButton")->isEnabled());
    // The last line still shows (and edits) the last folder.
    list->setCurrentItem(LineWithText(list, "/c"));
    QVERIFY(p.box("writeBox")->isChecked());
    ClickBox(p.box("deleteBox"));
    p.page.SaveAccount(p.record);
    QCOMPARE(p.record.folders[1].path, std::string("/c"));
    // The tick reached "/c" at its new index 1. A line still holding the old index 2 would point
    // past the end of the two remaining folders.
    QCOMPARE(p.record.folders[1].deleteFiles, 1);
    QCOMPARE(p.record.folders[0].deleteFiles, 0);
}

// Letter case is no difference in the order, and equal texts keep the folders' order: the
// order inserting each line after every line that does not sort after it gives.
void AccountPages1Test::linesSortInTheOrderOfOneByOneInsertion()
{
    GroupFolders p;
    t_group group;
    // The record order is the key to the expected result: "/b" is folder 0, "/A" 1, "/a" 2, "/B"
    // 3, the second "/a" 4 and "=z" 5.
    group.folders = {Folder("/b"), Folder("/A"), Folder("/a"), Folder("/B"), Folder("/a"), Folder("=z")};
    p.load(group);
    auto* list = p.get<QTreeWidget>("folderList");
    QCOMPARE(LineTexts(list), (QStringList{"/A", "/a", "/a", "/b", "/B", "=z"}));
    QList<int> indices;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        // Each line carries the index of its folder in the record, which ties it to the right one
        // even when two lines show the same text.
        indices << list->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    }
    // "/A", "/a" and "/a" count as equal and stay in record order 1, 2, 4; "/b" and "/B" follow as
    // 0, 3. Comparing with letter case would split them.
    QCOMPARE(indices, (QList<int>{1, 2, 4, 0, 3, 5}));
    // A new line goes after the lines whose text sorts before or equal to it.
    QTest::mouseClick(p.get<QPushButton>("addButton"), Qt::LeftButton);
    // "<" sorts after "/" and before "=", so the new line lands between "/B" and "=z".
    QCOMPARE(LineTexts(list), (QStringList{"/A", "/a", "/a", "/b", "/B", "<新目录>", "=z"}));
    // The seventh folder has index 6, although its line is sixth in the list. The new line also
    // becomes the current one.
    QCOMPARE(list->currentItem()->data(0, Qt::UserRole).toInt(), 6);
}

void AccountPages1Test::setAsHomeMovesTheIcon()
{
    UserFolders p;
    t_user user = User("alice");
    user.folders = {Folder("/a", true), Folder("/b", false, {"/b1"})};
    p.load(user);
    auto* list = p.get<QTreeWidget>("folderList");
    list->setCurrentItem(LineWithText(list, "/b"));
    QTest::mouseClick(p.get<QPushButton>("homeButton"), Qt::LeftButton);
    QVERIFY(ShowsFolderIcon(LineWithText(list, "/a")));
    QVERIFY(!ShowsFolderIcon(LineWithText(list, "/b")));
    // Both marks are compared, since setting a new home must also clear the old one.
    QCOMPARE(p.record.folders[0].isHome, 0);
    QCOMPARE(p.record.folders[1].isHome, 1);
    // The aliases stay on screen and in the record until the check removes them.
    QCOMPARE(LineWithText(list, "/b")->text(1), QStringLiteral("/b1"));
    QCOMPARE(p.record.folders[1].aliases.size(), std::size_t(1));
    // The check does more than look: it removes the aliases of the home folder from the record.
    // The comparisons above therefore have to come before it.
    QCOMPARE(p.page.CheckPage(), QString());
    QVERIFY(p.record.folders[1].aliases.empty());
}

void AccountPages1Test::editAliases()
{
    UserFolders p;
    t_user user = User("alice");
    user.folders = {Folder("/home", true), Folder("/data", false, {"/d1", "/d2"})};
    p.load(user);
    auto* list = p.get<QTreeWidget>("folderList");
    auto* aliasesAction = p.page.findChild<QAction*>("menuAliases");
    QVERIFY(aliasesAction != nullptr);

    list->setCurrentItem(LineWithText(list, "/home"));
    // No dialog answer is queued here because none may open: on the home folder the action ends
    // with a message.
    aliasesAction->trigger();
    QCOMPARE(m_messages, QStringList{"无法为主目录设置别名，因为这将会创建一个递归目录结构。"});

    list->setCurrentItem(LineWithText(list, "/data"));
    QString preset;
    // Empty pieces between the bars are dropped, so "||/x||||/y|" gives just "/x" and "/y", and
    // the cell shows them joined again as "/x|/y".
    AnswerEnterSomething("||/x||||/y|", true, &preset);
    aliasesAction->trigger();
    QCOMPARE(preset, QStringLiteral("/d1|/d2"));
    QCOMPARE(LineWithText(list, "/data")->text(1), QStringLiteral("/x|/y"));
    QCOMPARE(p.record.folders[1].aliases, (std::vector<std::string>{"/x", "/y"}));

    AnswerEnterSomething("/ignored", false);
    // A double click on column 1 opens the same dialog as the menu action. It is cancelled here,
    // so the aliases must stay as they were.
    emit list->itemDoubleClicked(LineWithText(list, "/data"), 1);
    QCOMPARE(p.record.folders[1].aliases, (std::vector<std::string>{"/x", "/y"}));

    AnswerEnterSomething("", true); // allowed: removes every alias
    aliasesAction->trigger();
    QVERIFY(p.record.folders[1].aliases.empty());
    QCOMPARE(LineWithText(list, "/data")->text(1), QString());
}

// Groups and group members may have no folders or no home, users without a group need both.
// Invalid paths are refused for all of them.
void AccountPages1Test::folderChecks_data()
{
    QTest::addColumn<bool>("groupPage");
    QTest::addColumn<QString>("groupName");
    QTest::addColumn<QStringList>("paths"); // a leading "*" marks the home folder
    QTest::addColumn<QString>("message");

    const QString none = QStringLiteral("你必须至少共享一个目录并将其设为主目录。");
    const QString invalid = QStringLiteral("至少有一个共享目录不是有效的逻辑路径。");
    const QString noHome = QStringLiteral("你必须设置一个主目录");
    QTest::newRow("user without group or folders") << false << "" << QStringList{} << none;
    QTest::newRow("group member without folders") << false << "guests" << QStringList{} << "";
    // The home folder is fine, but one bad path among several is enough to refuse the page.
    QTest::newRow("root path") << false << "" << QStringList{"*/srv", "/"} << invalid;
    // The C++ text is a single backslash. The user is a group member, so neither the missing home
    // nor anything else could cause the message.
    QTest::newRow("backslash path") << false << "guests" << QStringList{"\\"} << invalid;
    QTest::newRow("no home") << false << "" << QStringList{"/a", "/b"} << noHome;
    QTest::newRow("group member needs no home") << false << "guests" << QStringList{"/a"} << "";
    QTest::newRow("fine") << false << "" << QStringList{"/a", "*C:\\pub"} << "";
    QTest::newRow("group without folders") << true << "" << QStringList{} << "";
    QTest::newRow("group root path") << true << "" << QStringList{"/"} << invalid;
    // The text ":u" in a path does not make it invalid, and a group passes without a home folder.
    QTest::newRow("group with :u") << true << "" << QStringList{"/home/:u"} << "";
}

void AccountPages1Test::folderChecks()
{
    QFETCH(bool, groupPage);
    QFETCH(QString, groupName);
    QFETCH(QStringList, paths);
    QFETCH(QString, message);

    auto run = [&](auto& p, auto record) {
        record.groupName = groupName.toStdString();
        for (QString path : paths) {
            const bool home = path.startsWith('*');
            // The star is cut off before the path is stored: "*C:\pub" becomes the home folder
            // "C:\pub".
            record.folders.push_back(Folder(path.mid(home ? 1 : 0).toUtf8().constData(), home));
        }
        p.load(record);
        p.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.page));
        p.page.activateWindow();
        QCOMPARE(p.page.CheckPage(), message);
        if (!message.isEmpty()) {
            // A refused page puts the focus on the folder list, whichever rule was broken.
            QTRY_COMPARE(QApplication::focusWidget(), p.template get<QWidget>("folderList"));
        }
    };
    if (groupPage) {
        GroupFolders p;
        run(p, t_group());
    } else {
        UserFolders p;
        run(p, User("alice"));
    }
}

void AccountPages1Test::noAccountDisablesEverything()
{
    GroupFolders p;
    t_group group;
    group.folders = {Folder("/a")};
    p.load(group);
    auto* list = p.get<QTreeWidget>("folderList");
    list->setCurrentItem(list->topLevelItem(0));
    QVERIFY(p.box("readBox")->isChecked());
    // Cleared while a folder is selected, so the page must drop the lines, the selection and the
    // ticks together. The page may no longer store into the folder it showed.
    p.clear();
    QCOMPARE(list->topLevelItemCount(), 0);
    for (const char* name : {"folderList", "addButton", "removeButton", "renameButton", "homeButton",
                             "readBox", "autoCreateBox"}) {
        QVERIFY2(!p.get<QWidget>(name)->isEnabled(), name);
    }
    QVERIFY(!p.box("readBox")->isChecked());
    QCOMPARE(p.page.CheckPage(), QString());
    // The button is disabled, so the click must do nothing. The one folder left in the record
    // shows that clearing did not erase it either.
    QTest::mouseClick(p.get<QPushButton>("addButton"), Qt::LeftButton);
    QCOMPARE(p.record.folders.size(), std::size_t(1));
}

void AccountPages1Test::contextMenuGreysWithoutASelection()
{
    UserFolders p;
    t_user user = User("alice");
    user.folders = {Folder("/a", true)};
    p.load(user);
    auto* list = p.get<QTreeWidget>("folderList");
    const QStringList names = {"menuAdd", "menuRemove", "menuRename", "menuHome", "menuAliases"};
    auto enabledItems = [&] {
        QList<bool> enabled;
        // The menu blocks inside the signal below until it is closed, so the reading is queued
        // first. It fills the list and closes the menu before the signal returns, which makes the
        // captured references valid.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            for (const QString& name : names) {
                enabled << menu->findChild<QAction*>(name)->isEnabled();
            }
            menu->close();
        });
        emit list->customContextMenuRequested(QPoint(5, 5));
        return enabled;
    };
    // Adding needs no folder, so it alone is enabled without a selection; the other four work on
    // the selected line.
    QCOMPARE(enabledItems(), (QList<bool>{true, false, false, false, false}));
    list->setCurrentItem(list->topLevelItem(0));
    QCOMPARE(enabledItems(), (QList<bool>{true, true, true, true, true}));
}

// ---- inside the real dialogs ----

namespace {

// Ends the program when the records do not fit a block, so the tests never hand a half-built one
// to a dialog.
std::vector<std::uint8_t> Block(const std::vector<t_group>& groups, const std::vector<t_user>& users)
{
    std::vector<std::uint8_t> block;
    if (!BuildAccountsBlock(groups, users, block)) {
        qFatal("block not built");
    }
    return block;
}

} // namespace

void AccountPages1Test::pagesInsideTheUsersDialog()
{
    t_group guests;
    guests.groupName = "guests";
    t_user alice = User("alice");
    alice.password = "5eb65d433a752f20d1da4eb86c784c8a";
    alice.folders = {Folder("/srv/alice", true)};
    t_user bob = User("bob", "guests");
    // The order of the users matters: alice becomes row 0 and is shown first, bob becomes row 1.
    const std::vector<std::uint8_t> block = Block({guests}, {alice, bob});

    CUsersDlg dialog(nullptr, false);
    QVERIFY(dialog.ParseAccounts(block.data(), block.size()));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.accountList();
    QCOMPARE(list->currentRow(), 0); // alice
    auto* password = dialog.findChild<QLineEdit*>("passwordEdit");
    auto* passwordBox = dialog.findChild<QCheckBox*>("passwordBox");
    QVERIFY(password != nullptr && passwordBox != nullptr);
    QVERIFY(passwordBox->isChecked());

    // An emptied password blocks switching to bob and shows the general page.
    password->clear();
    // The dialog checks the page before it switches. With the emptied password the switch must be
    // undone, so the list goes back to row 0.
    list->setCurrentRow(1);
    QTRY_COMPARE(m_messages, QStringList{"不允许使用空密码。请输入一个密码!"});
    QCOMPARE(list->currentRow(), 0);

    QTest::keyClicks(password, "x");
    // The same switch works now that the password is no longer empty; alice's new password is
    // stored on the way.
    list->setCurrentRow(1);
    QTRY_COMPARE(dialog.ShownIndex(), 1);
    auto* combo = dialog.findChild<QComboBox*>("groupCombo");
    QCOMPARE(combo->currentText(), QStringLiteral("guests"));
    QVERIFY(dialog.findChild<QCheckBox*>("enableBox")->isTristate());

    // OnOK has to come first, as it takes over the page still shown; BuildAccounts then writes the
    // block.
    dialog.OnOK();
    std::vector<std::uint8_t> sent;
    QVERIFY(dialog.BuildAccounts(sent));
    std::vector<t_group> groups;
    std::vector<t_user> users;
    // Reading the sent bytes back checks what a receiver would get, not what the dialog holds in
    // memory.
    QVERIFY(ParseAccountsBlock(sent.data(), sent.size(), groups, users));
    QCOMPARE(users.size(), std::size_t(2));
    // The MD5 digest of "x", which replaces the loaded one.
    QCOMPARE(users[0].password, std::string("9de9aa791dbd268d501b119870872ffe"));
    QCOMPARE(users[0].folders, alice.folders);
    QCOMPARE(users[1].groupName, std::string("guests"));
    // Bob's access box had three states, yet the stored 1 must not turn into "as the group".
    QCOMPARE(users[1].accessEnabled, 1);
}

// Saves four images, the general and the folders page of each dialog. Both dialogs read the same
// block, so the images show the same group.
void AccountPages1Test::screenshots()
{
    t_group guests;
    guests.groupName = "访客组";
    guests.folders = {Folder("/srv/ftp/:u", true), Folder("D:\\共享\\资料", false, {"/资料", "/docs"})};
    guests.description = "来访用户";
    t_user alice = User("alice", "访客组");
    alice.password = "5eb65d433a752f20d1da4eb86c784c8a";
    alice.accessEnabled = 2;
    alice.folders = guests.folders;
    alice.maxConnections = 10;
    const std::vector<std::uint8_t> block = Block({guests}, {alice});

    CUsersDlg users(nullptr, false);
    QVERIFY(users.ParseAccounts(block.data(), block.size()));
    users.show();
    QVERIFY(QTest::qWaitForWindowExposed(&users));
    SaveScreenshot(users, "users_general");
    // Page 1 is the shared folders page. A line is selected before the picture so that the rights
    // boxes show a folder.
    QVERIFY(users.ShowPage(users.PageAt(1)));
    auto* list = users.findChild<QTreeWidget*>("folderList");
    list->setCurrentItem(list->topLevelItem(0));
    SaveScreenshot(users, "users_folders");
    users.OnCancel();

    CGroupsDlg groups(nullptr, false);
    QVERIFY(groups.ParseAccounts(block.data(), block.size()));
    groups.show();
    QVERIFY(QTest::qWaitForWindowExposed(&groups));
    SaveScreenshot(groups, "groups_general");
    QVERIFY(groups.ShowPage(groups.PageAt(1)));
    SaveScreenshot(groups, "groups_folders");
    groups.OnCancel();
}

// Creates the QApplication, which must exist before any widget, and runs the private slots. The
// moc file is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(AccountPages1Test)
#include "accountpages1_test.moc"
