// The account speed limit and address filter pages: load and store, modes and enabling, the rule
// list buttons with the rule dialog, the checks and their messages.
#include "AccountPageFixture.h"
#include "accounts/AccountsBlock.h"
#include "accounts/LocaleTimeText.h"
#include "accounts/ui/GroupsDlg.h"
#include "accounts/ui/GroupsDlgIpFilter.h"
#include "accounts/ui/GroupsDlgSpeedLimit.h"
#include "accounts/ui/UsersDlg.h"
#include "accounts/ui/UsersDlgIpFilter.h"
#include "accounts/ui/UsersDlgSpeedLimit.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/MessageBoxes.h"
#include "ui/MessageBoxRecorder.h"
#include "ui/common/SpeedLimitRuleDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Drives account pages by their widgets: a test fills a t_user or t_group record, load() puts it
// on a page, the test clicks or types, and save() or Rules() shows what the page would store. The
// first half works on single pages through the Shown wrapper, whose page member is the widget
// under test. Later tests build a real accounts dialog from an encoded block, so that switching
// accounts and pressing OK move the data instead. Checks that return their message are compared
// directly, while boxes a dialog raises land in m_messages. A modal rule dialog needs its answer
// queued before the click that opens it.
template <class Page, class Record> using Shown = ShownAccountPage<Page, Record>;

using UserSpeed = Shown<CUsersDlgSpeedLimit, t_user>;
using GroupSpeed = Shown<CGroupsDlgSpeedLimit, t_group>;
using UserFilter = Shown<CUsersDlgIpFilter, t_user>;
using GroupFilter = Shown<CGroupsDlgIpFilter, t_group>;

// Sets the weekdays as well as the speed, so that test rules differ from one another by speed
// alone and a list of rules can be compared by its speeds.
CSpeedLimit Rule(int speed)
{
    CSpeedLimit rule;
    rule.speed = speed;
    rule.weekdays = CSpeedLimit::kAllWeekdays;
    return rule;
}

// Reduces rules to their speeds in list order, which makes moves, removals and additions readable
// as plain number lists. Differences in times, dates or weekdays do not show in it.
std::vector<int> Speeds(const std::vector<CSpeedLimit>& rules)
{
    std::vector<int> speeds;
    for (const CSpeedLimit& rule : rules) {
        speeds.push_back(rule.speed);
    }
    return speeds;
}

// Answers the next modal rule dialog: `fill` edits it, then OK (true) or Cancel (false).
void AnswerRuleDialog(std::function<void(CSpeedLimitRuleDlg&)> fill, bool accept)
{
    // The zero timer fires once an event loop runs, which here is the modal dialog's own loop.
    // Hence this must be called before the action that opens the dialog: that action does not
    // return until the dialog is answered.
    QTimer::singleShot(0, [fill, accept] {
        auto* dialog = qobject_cast<CSpeedLimitRuleDlg*>(QApplication::activeModalWidget());
        // QVERIFY returns from this lambda and not from the test that queued it. The test is
        // marked as failed, but its later lines still run.
        QVERIFY(dialog != nullptr);
        if (fill) {
            fill(*dialog);
        }
        // Clicks the real button, found by its object name, so the dialog's own checks and closing
        // code run as they do for a user.
        dialog->findChild<QPushButton*>(accept ? "ok" : "cancel")->click();
    });
}

void SaveScreenshot(QWidget& widget, const QString& name)
{
    // Takes the widget's preferred size but at least 500 pixels of width: a hint of 380 by 300
    // becomes 500 by 300. The zero height leaves the hinted height alone.
    widget.resize(widget.sizeHint().expandedTo(QSize(500, 0)));
    widget.show();
    // Pictures go to the directory named by the environment variable, or to the temporary
    // directory when it is not set. The test checks that the file could be written and compares no
    // pixels.
    const QString dir = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(dir);
    QVERIFY(widget.grab().save(dir + "/accountpages2_" + name + ".png"));
}

void DoubleClickLine(QListWidget* list, int row)
{
    // The rectangle is in viewport coordinates, so the events below must go to the viewport and
    // not to the list itself. The row must exist, since its item is used without a check.
    const QPoint at = list->visualItemRect(list->item(row)).center();
    // A plain click first selects the line, as the first half of a real double click does.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Fills an accounts dialog the way the main window does and shows its first account.
template <class Dialog>
void Fill(Dialog& dialog, const std::vector<t_group>& groups, const std::vector<t_user>& users)
{
    std::vector<std::uint8_t> block;
    // Groups and users are encoded into one block and decoded again by the dialog, so a value the
    // block cannot carry would not reach the pages. Parsing must come before StartUpAccounts(),
    // which has no accounts to show otherwise.
    QVERIFY(BuildAccountsBlock(groups, users, block));
    QVERIFY(dialog.ParseAccounts(block.data(), block.size()));
    dialog.StartUpAccounts();
}

t_user User(const char* name, const char* group = "")
{
    // The home folder gives the user enough for the dialog's other pages to pass on OK. Without it
    // the shared folders page could hold the dialog and hide the result under test.
    t_user user;
    user.userName = name;
    user.groupName = group;
    t_sharedfolder home; // the shared folders page wants a home folder
    home.path = "/srv/ftp";
    home.isHome = 1;
    home.readFiles = home.listDirs = 1;
    user.folders.push_back(home);
    return user;
}

t_group Group(const char* name)
{
    t_group group;
    group.groupName = name;
    return group;
}

} // namespace

// Qt Test calls the private slots in declaration order; a slot ending in _data supplies the rows
// for the slot of the same name, which then runs once per row.
class AccountPages2Test : public QObject
{
    Q_OBJECT
private:
    // Shared by the tests: init() hands it to the recorder before each test function and each data
    // row. A test reads it to tell a message that was shown from one that a page merely returned.
    QStringList m_messages;

private slots:
    // Runs once for the whole class, so a test that changes the time text locale has to put "C"
    // back itself.
    void initTestCase() { SetTimeTextLocale("C"); }
    void init() { RecordMessageBoxes(m_messages); }
    // Qt Test calls this after a failed test too, so the recorder does not stay installed when a
    // QVERIFY returns early.
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    // --- speed limit pages ---

    void userSpeedLimitsRoundTrip()
    {
        // The edit function changes a fresh user, and the name is printed when the case fails.
        struct Case
        {
            const char* what;
            std::function<void(t_user&)> edit;
        };
        const Case cases[] = {
            {"defaults", [](t_user&) {}},
            {"unlimited and fixed",
             [](t_user& u) {
                 u.speedLimitMode[kDownload] = kSpeedUnlimited;
                 u.speedLimitMode[kUpload] = kSpeedFixed;
                 // 65535 is the largest limit the pages store, so it must come back unchanged.
                 u.fixedSpeedLimit[kUpload] = 65535;
             }},
            {"rules in both directions",
             [](t_user& u) {
                 u.speedLimitMode[kDownload] = kSpeedByRules;
                 u.speedLimitMode[kUpload] = kSpeedByRules;
                 u.speedLimitRules[kDownload] = {Rule(1), Rule(2)};
                 // The two directions get different numbers of rules, so mixing up download and
                 // upload would break the comparison.
                 u.speedLimitRules[kUpload] = {Rule(3)};
             }},
            {"ignore as the group",
             [](t_user& u) {
                 u.groupName = "staff";
                 u.ignoreServerSpeedLimit[kDownload] = 2;
                 u.ignoreServerSpeedLimit[kUpload] = 1;
             }},
            {"as the group kept without a group", [](t_user& u) { u.ignoreServerSpeedLimit[kUpload] = 2; }},
        };
        for (const Case& c : cases) {
            t_user user;
            user.userName = "alice";
            c.edit(user);
            UserSpeed shown;
            shown.load(user);
            // Compares the whole record and not just the speed fields. A page that loads and saves
            // without an edit must leave the rest of the user as it was.
            QVERIFY2(shown.save() == user, c.what);
        }
    }

    void userAndGroupModes_data()
    {
        // Each row goes from the stored mode to the radio button that must be checked, and on to
        // the mode saved without any click.
        QTest::addColumn<bool>("groupPage");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<int>("storedAgain");
        QTest::newRow("user as the group") << false << 0 << "downloadAsGroup" << 0;
        QTest::newRow("user unlimited") << false << 1 << "downloadUnlimited" << 1;
        QTest::newRow("user by rules") << false << 3 << "downloadRules" << 3;
        // Groups have no "as the group" choice, so a stored 0 is shown as unlimited and comes back
        // as 1. This is the one row where saving without an edit changes the mode.
        QTest::newRow("group 0 shows no limit") << true << 0 << "downloadUnlimited" << 1;
        QTest::newRow("group fixed") << true << 2 << "downloadFixed" << 2;
        QTest::newRow("group by rules") << true << 3 << "downloadRules" << 3;
    }
    void userAndGroupModes()
    {
        QFETCH(bool, groupPage);
        QFETCH(int, stored);
        QFETCH(QString, checked);
        QFETCH(int, storedAgain);
        // One generic lambda serves both page types. The type of shown depends on a template
        // parameter there, which is why the call to get needs the template keyword.
        auto check = [&](auto& shown, auto record) {
            record.speedLimitMode[kDownload] = stored;
            shown.load(record);
            const QString name = checked;
            QVERIFY(shown.template get<QRadioButton>(name.toLatin1().constData())->isChecked());
            QCOMPARE(shown.save().speedLimitMode[kDownload], storedAgain);
        };
        if (groupPage) {
            GroupSpeed shown;
            // The radio must be absent from the group page, not just disabled or hidden. findChild
            // is used here because a missing widget is the expected result.
            QVERIFY(shown.page.findChild<QRadioButton*>("downloadAsGroup") == nullptr);
            check(shown, t_group{});
        } else {
            UserSpeed shown;
            check(shown, t_user{});
        }
    }

    void switchingModeLetsTheRightControlsIn_data()
    {
        // The two flags are the expected state of the fixed limit field, and of the rule list
        // together with its four buttons.
        QTest::addColumn<QString>("radio");
        QTest::addColumn<bool>("fixedEnabled");
        QTest::addColumn<bool>("rulesEnabled");
        QTest::newRow("as the group") << "uploadAsGroup" << false << false;
        QTest::newRow("unlimited") << "uploadUnlimited" << false << false;
        QTest::newRow("fixed") << "uploadFixed" << true << false;
        // The account is loaded in this mode already, so the row clicks a radio that is checked
        // and confirms that the controls stay usable. The other rows switch away from it.
        QTest::newRow("rules") << "uploadRules" << false << true;
    }
    void switchingModeLetsTheRightControlsIn()
    {
        QFETCH(QString, radio);
        QFETCH(bool, fixedEnabled);
        QFETCH(bool, rulesEnabled);
        UserSpeed shown;
        t_user user;
        user.speedLimitMode[kUpload] = kSpeedByRules;
        // Two rules are loaded so that the end of the test can prove that leaving rule mode does
        // not drop them.
        user.speedLimitRules[kUpload] = {Rule(5), Rule(6)};
        shown.load(user);
        shown.showActive();
        shown.get<QRadioButton>(radio.toLatin1().constData())->click();
        QCOMPARE(shown.get<QLineEdit>("uploadFixedLimit")->isEnabled(), fixedEnabled);
        QCOMPARE(shown.get<QListWidget>("uploadRuleList")->isEnabled(), rulesEnabled);
        for (const char* button : {"uploadAddRule", "uploadRemoveRule", "uploadRuleUp", "uploadRuleDown"}) {
            QCOMPARE(shown.get<QPushButton>(button)->isEnabled(), rulesEnabled);
        }
        // The download half and the ignore boxes do not follow the upload radios.
        QVERIFY(shown.get<QRadioButton>("downloadAsGroup")->isEnabled());
        QVERIFY(!shown.get<QLineEdit>("downloadFixedLimit")->isEnabled());
        QVERIFY(shown.get<QCheckBox>("uploadIgnoreServerLimit")->isEnabled());
        // Whatever the mode, the rules stay and are stored.
        QCOMPARE(shown.get<QListWidget>("uploadRuleList")->count(), 2);
        QCOMPARE(Speeds(shown.save().speedLimitRules[kUpload]), (std::vector<int>{5, 6}));
    }

    void withoutAccountEverythingIsOff()
    {
        GroupSpeed shown;
        t_group group;
        group.speedLimitMode[kDownload] = kSpeedByRules;
        group.speedLimitRules[kDownload] = {Rule(5)};
        // The record sets a mode, a rule and the ignore box, so clear() has something to remove.
        // With a default group the checks below could pass without any clearing.
        group.ignoreServerSpeedLimit[kDownload] = 1;
        shown.load(group);
        shown.clear();
        // The search is recursive and goes by type, so a button, field or list added to the page
        // later is covered without a change here.
        const QList<QWidget*> controls = shown.page.findChildren<QWidget*>();
        for (QWidget* control : controls) {
            // QAbstractButton takes in push buttons, radio buttons and check boxes. Labels and
            // containers may stay enabled and are passed over.
            if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
                qobject_cast<QListWidget*>(control)) {
                QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
            }
        }
        QVERIFY(!shown.get<QRadioButton>("downloadRules")->isChecked());
        QVERIFY(!shown.get<QCheckBox>("downloadIgnoreServerLimit")->isChecked());
        // The field is not left blank: 10 lies within the accepted range of 1 to 1000000000, so
        // the range check has a valid number to read even with no account.
        QCOMPARE(shown.get<QLineEdit>("downloadFixedLimit")->text(), QStringLiteral("10"));
        QCOMPARE(shown.get<QListWidget>("downloadRuleList")->count(), 0);
        QVERIFY(shown.page.UpdateData(
            CDataExchange::Direction::Save)); // the frame's exchange on OK passes a cleared page
    }

    void fixedLimitField_data()
    {
        // The accepted column says whether CheckPage() passes the text. The stored column is read
        // for accepted rows alone, so its 0 in the refused rows is just a filler.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("stored");
        QTest::newRow("one") << "1" << true << 1;
        QTest::newRow("wire maximum") << "65535" << true << 65535;
        // The field accepts more than can be stored: 65536 passes the check and is lowered to
        // 65535 on saving, and so is the field maximum in the next row.
        QTest::newRow("above the wire field") << "65536" << true << 65535;
        QTest::newRow("field maximum") << "1000000000" << true << 65535;
        QTest::newRow("zero") << "0" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("above the field") << "1000000001" << false << 0;
    }
    void fixedLimitField()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(int, stored);
        GroupSpeed shown;
        t_group group;
        group.speedLimitMode[kUpload] = kSpeedFixed;
        // 77 appears in no row, so a save that kept the loaded limit instead of the typed text
        // would be noticed.
        group.fixedSpeedLimit[kUpload] = 77;
        shown.load(group);
        shown.showActive();
        auto* edit = shown.get<QLineEdit>("uploadFixedLimit");
        edit->setText(text);
        // Moves the focus away first. Otherwise the focus check below would pass even if
        // CheckPage() did not move it to the bad field.
        shown.get<QLineEdit>("downloadFixedLimit")->setFocus();
        const QString error = shown.page.CheckPage();
        if (accepted) {
            QCOMPARE(error, QString());
            QCOMPARE(shown.save().fixedSpeedLimit[kUpload], stored);
        } else {
            QCOMPARE(error, CDataExchange::RangePrompt(1, 1000000000));
            QCOMPARE(QApplication::focusWidget(), edit);
        }
        // A field its mode does not use is checked all the same: the record keeps both limits.
        shown.get<QRadioButton>("uploadUnlimited")->click();
        shown.get<QLineEdit>("downloadFixedLimit")->setFocus();
        if (accepted) {
            QCOMPARE(shown.page.CheckPage(), QString());
            const t_group saved = shown.save();
            // Switching to unlimited changes the mode and leaves the typed limit in place: "65536"
            // is still saved as 65535 next to the unlimited mode.
            QCOMPARE(saved.speedLimitMode[kUpload], int{kSpeedUnlimited});
            QCOMPARE(saved.fixedSpeedLimit[kUpload], stored);
        } else {
            QCOMPARE(shown.page.CheckPage(), CDataExchange::RangePrompt(1, 1000000000));
            QVERIFY(!edit->isEnabled()); // the field cannot take the focus while its mode is off
        }
        // CheckPage() hands its message back to the caller, so no box may have appeared even for
        // the refused rows.
        QVERIFY(m_messages.isEmpty());
    }

    void ruleButtonsMoveAndRemove_data()
    {
        // Each row starts from the speeds 10, 20, 30. A row number of -1 means that no line is
        // current.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("selected");
        QTest::addColumn<std::vector<int>>("speeds");
        QTest::addColumn<int>("selectedAfter");
        using V = std::vector<int>;
        // The rule 20 at row 1 changes places with 10 at row 0, and the selection goes with the
        // rule to row 0. Repeated clicks can therefore carry one rule along.
        QTest::newRow("up") << "RuleUp" << 1 << V{20, 10, 30} << 0;
        QTest::newRow("up at the top") << "RuleUp" << 0 << V{10, 20, 30} << 0;
        QTest::newRow("down") << "RuleDown" << 1 << V{10, 30, 20} << 2;
        QTest::newRow("down at the bottom") << "RuleDown" << 2 << V{10, 20, 30} << 2;
        // After a removal no line is current, so a second click does not remove the rule that
        // moved up into row 1.
        QTest::newRow("remove") << "RemoveRule" << 1 << V{10, 30} << -1;
        QTest::newRow("remove nothing selected") << "RemoveRule" << -1 << V{10, 20, 30} << -1;
        QTest::newRow("up nothing selected") << "RuleUp" << -1 << V{10, 20, 30} << -1;
    }
    void ruleButtonsMoveAndRemove()
    {
        QFETCH(QString, button);
        QFETCH(int, selected);
        QFETCH(std::vector<int>, speeds);
        QFETCH(int, selectedAfter);
        // The same row is run for both halves of the page, since each has its own list and
        // buttons.
        for (const char* direction : {"download", "upload"}) {
            const int d = QByteArray(direction) == "download" ? kDownload : kUpload;
            UserSpeed shown;
            t_user user;
            user.speedLimitMode[d] = kSpeedByRules;
            user.speedLimitRules[d] = {Rule(10), Rule(20), Rule(30)};
            shown.load(user);
            auto* list = shown.get<QListWidget>((QByteArray(direction) + "RuleList").constData());
            // Must come after load(), which fills the list. The row -1 leaves the list without a
            // current line.
            list->setCurrentRow(selected);
            // Object names are put together from direction and action, for example "upload" and
            // "RuleUp" give "uploadRuleUp". Renaming a widget breaks this lookup at run time, not
            // at compile time.
            shown.get<QPushButton>((QByteArray(direction) + button.toLatin1()).constData())->click();
            QCOMPARE(Speeds(shown.page.Rules(d)), speeds);
            QCOMPARE(list->currentRow(), selectedAfter);
            QCOMPARE(list->count(), static_cast<int>(speeds.size()));
            // Checks that the visible line follows the data: after moving 20 up, row 0 must show
            // the text of rule 20. Each row leaves at least one rule, so index 0 is valid.
            QCOMPARE(list->item(0)->text(), QString::fromStdString(FormatRuleLine(Rule(speeds[0]))));
            QCOMPARE(Speeds(shown.save().speedLimitRules[d]), speeds);
            // 1 - d picks the other direction, which relies on the two direction constants being 0
            // and 1. Its list was loaded empty and must stay so.
            QCOMPARE(Speeds(shown.save().speedLimitRules[1 - d]), std::vector<int>{});
        }
    }

    void ruleButtonsDoNothingAfterACtrlClickDeselect()
    {
        for (const char* button : {"RemoveRule", "RuleUp", "RuleDown"}) {
            UserSpeed shown;
            t_user user;
            user.speedLimitMode[kUpload] = kSpeedByRules;
            user.speedLimitRules[kUpload] = {Rule(10), Rule(20), Rule(30)};
            shown.load(user);
            shown.showActive();
            auto* list = shown.get<QListWidget>("uploadRuleList");
            // Positions of items are needed for real mouse clicks, hence the page is shown before
            // this line.
            const QPoint middle = list->visualItemRect(list->item(1)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, middle);
            QVERIFY(list->item(1)->isSelected());
            // A Ctrl click toggles the selection without moving the current line. This is how a
            // list can have a current row and no selection.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, middle);
            QVERIFY(list->selectedItems().isEmpty());
            QCOMPARE(list->currentRow(), 1); // still current, yet not selected
            shown.get<QPushButton>((QByteArray("upload") + button).constData())->click();
            // The buttons must go by the selection. Going by currentRow(), which is still 1,
            // RemoveRule would delete rule 20 without any line being highlighted.
            QVERIFY2(Speeds(shown.page.Rules(kUpload)) == (std::vector<int>{10, 20, 30}), button);
        }
    }

    void addAndEditGoThroughTheRuleDialog()
    {
        UserSpeed shown;
        t_user user;
        user.speedLimitMode[kDownload] = kSpeedByRules;
        user.speedLimitRules[kDownload] = {Rule(10), Rule(20)};
        shown.load(user);
        shown.showActive();
        auto* list = shown.get<QListWidget>("downloadRuleList");

        // Add: appended, above the wire field stored as its maximum, nothing selected.
        list->setCurrentRow(0);
        // Queued before the click on the add button, because that click returns only after the
        // dialog has closed. The typed 70000 is above 65535 and tests the capping on the way out
        // of the dialog.
        AnswerRuleDialog([](CSpeedLimitRuleDlg& d) { d.findChild<QLineEdit*>("speed")->setText("70000"); },
                         true);
        shown.get<QPushButton>("downloadAddRule")->click();
        QCOMPARE(Speeds(shown.page.Rules(kDownload)), (std::vector<int>{10, 20, 65535}));
        QCOMPARE(list->currentRow(), -1);
        QCOMPARE(list->item(2)->text(),
                 QString::fromStdString(FormatRuleLine(shown.page.Rules(kDownload)[2])));

        // Add cancelled: nothing changes.
        AnswerRuleDialog({}, false);
        shown.get<QPushButton>("downloadAddRule")->click();
        QCOMPARE(list->count(), 3);

        // Edit by double click: the dialog shows the rule; OK replaces it and keeps the line.
        list->setCurrentRow(1);
        // The lambda captures this by reference. That works because the timer fires inside
        // DoubleClickLine() below, while the variable still exists.
        QString shownSpeed;
        AnswerRuleDialog(
            [&shownSpeed](CSpeedLimitRuleDlg& d) {
                auto* speed = d.findChild<QLineEdit*>("speed");
                shownSpeed = speed->text();
                speed->setText("25");
            },
            true);
        DoubleClickLine(list, 1);
        // 20 is the speed of row 1, which shows that the dialog was filled from the clicked rule
        // and not with defaults.
        QCOMPARE(shownSpeed, QStringLiteral("20"));
        QCOMPARE(Speeds(shown.page.Rules(kDownload)), (std::vector<int>{10, 25, 65535}));
        QCOMPARE(list->currentRow(), 1);

        // Edit cancelled: nothing changes.
        AnswerRuleDialog([](CSpeedLimitRuleDlg& d) { d.findChild<QLineEdit*>("speed")->setText("99"); },
                         false);
        DoubleClickLine(list, 0);
        QCOMPARE(Speeds(shown.save().speedLimitRules[kDownload]), (std::vector<int>{10, 25, 65535}));
        // The loaded record still holds two rules even after the save() above: edits live in the
        // page's own list and save() returns them apart from this record.
        QCOMPARE(Speeds(shown.record.speedLimitRules[kDownload]), (std::vector<int>{10, 20})); // until stored
    }

    void ignoreBoxesFollowTheUsersGroup()
    {
        UserSpeed shown;
        t_user user;
        user.groupName = "staff";
        // In a group member's box, 2 is shown as partially checked and means "as the group", while
        // 1 is checked and 0 unchecked.
        user.ignoreServerSpeedLimit[kDownload] = 2;
        user.ignoreServerSpeedLimit[kUpload] = 1;
        shown.load(user);
        auto* download = shown.get<QCheckBox>("downloadIgnoreServerLimit");
        auto* upload = shown.get<QCheckBox>("uploadIgnoreServerLimit");
        QVERIFY(download->isTristate() && upload->isTristate());
        QCOMPARE(download->checkState(), Qt::PartiallyChecked);

        // Without a group the third state has no meaning. The box that showed it falls to
        // unchecked, while the checked upload box keeps its state.
        shown.page.GroupMembershipChanged(false); // "<无>" chosen on the general page
        QVERIFY(!download->isTristate() && !upload->isTristate());
        QCOMPARE(download->checkState(), Qt::Unchecked);
        QCOMPARE(upload->checkState(), Qt::Checked);
        t_user saved = shown.save();
        // The 2 is given up here because the membership changed while the page was open. A user
        // who is loaded without a group keeps a stored 2 until the box is clicked.
        QCOMPARE(saved.ignoreServerSpeedLimit[kDownload], 0);
        QCOMPARE(saved.ignoreServerSpeedLimit[kUpload], 1);

        shown.page.GroupMembershipChanged(true);
        QVERIFY(download->isTristate() && upload->isTristate());
        // The third state is set by hand: becoming a member makes it available again, and the test
        // does not expect the old choice to return by itself.
        download->setCheckState(Qt::PartiallyChecked);
        QCOMPARE(shown.save().ignoreServerSpeedLimit[kDownload], 2);

        // The group page's boxes are two-state; a stored 2 stays while its box shows what it was
        // loaded as, another state stores the box's 0 or 1.
        GroupSpeed group;
        t_group record;
        record.ignoreServerSpeedLimit[kUpload] = 2;
        group.load(record);
        auto* groupBox = group.get<QCheckBox>("uploadIgnoreServerLimit");
        QVERIFY(!groupBox->isTristate());
        QCOMPARE(group.save().ignoreServerSpeedLimit[kUpload], 2);
        groupBox->setCheckState(Qt::Unchecked);
        QCOMPARE(group.save().ignoreServerSpeedLimit[kUpload], 0);
    }

    void ignoreBoxesOfAUserWithoutGroupAreTwoState_data()
    {
        // The first column is the record's value and the second the check state it must be shown
        // as. States are turned into int so that they fit an int column.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("no") << 0 << int{Qt::Unchecked};
        QTest::newRow("yes") << 1 << int{Qt::Checked};
        QTest::newRow("as the group, with no group") << 2 << int{Qt::Unchecked};
        // Shown like 0 but saved as 3 if nobody touches the box, so opening and saving an account
        // does not rewrite a value the page cannot show.
        QTest::newRow("3 from the wire's two bits") << 3 << int{Qt::Unchecked};
    }
    void ignoreBoxesOfAUserWithoutGroupAreTwoState()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        UserSpeed page;
        t_user user;
        user.ignoreServerSpeedLimit[kDownload] = stored;
        page.load(user);
        auto* box = page.get<QCheckBox>("downloadIgnoreServerLimit");
        QVERIFY(!box->isTristate());
        QVERIFY(!page.get<QCheckBox>("uploadIgnoreServerLimit")->isTristate());
        QCOMPARE(int{box->checkState()}, shown);
        QCOMPARE(page.save().ignoreServerSpeedLimit[kDownload], stored); // untouched: as stored
        box->click();
        // A click toggles between two states and stores a plain 0 or 1. For a stored 3 the box is
        // unchecked, so the click checks it and 1 is saved.
        QCOMPARE(page.save().ignoreServerSpeedLimit[kDownload], shown == Qt::Checked ? 0 : 1);
        QVERIFY(!box->isTristate());
        QVERIFY(box->checkState() != Qt::PartiallyChecked);
    }

    // --- address filter pages ---

    void addressListsLoadOneEntryPerLineAndRoundTrip()
    {
        UserFilter shown;
        t_user user;
        user.deniedAddresses = {"*"};
        // One entry of each form: a range, wildcards, and an expression between slashes. They must
        // come back in this order and spelling.
        user.allowedAddresses = {"10.0.0.1-10.0.0.99", "192.168.*.*", "/^ftp[0-9]+$/"};
        shown.load(user);
        auto* denied = shown.get<QPlainTextEdit>("deniedAddresses");
        auto* allowed = shown.get<QPlainTextEdit>("allowedAddresses");
        // Every entry is followed by a line break, which leaves the administrator an empty line to
        // type the next one on. That line must not become an entry when the page is saved.
        QCOMPARE(denied->toPlainText(), QStringLiteral("*\n"));
        QCOMPARE(allowed->document()->blockCount(), 4); // three lines and the empty last one
        QCOMPARE(shown.page.CheckPage(), QString());
        const t_user saved = shown.save();
        QVERIFY(saved == user);

        shown.clear();
        QCOMPARE(denied->toPlainText(), QString());
        QVERIFY(!denied->isEnabled() && !allowed->isEnabled());
        // A cleared page must still get through the save exchange, with both of its fields
        // disabled.
        QVERIFY(shown.page.UpdateData(CDataExchange::Direction::Save));
    }

    void addressListsAreSplitAndNormalised_data()
    {
        // The text is typed into the deny field, and the list holds the entries expected in the
        // saved record.
        QTest::addColumn<QString>("denied");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("empty") << "" << QStringList{};
        // Line breaks and spaces just separate entries, so text made up of nothing else gives an
        // empty list and no error.
        QTest::newRow("blank lines") << "\n\n  \n" << QStringList{};
        // Carriage returns, line feeds, tabs and runs of spaces separate alike: four entries come
        // out, in the order typed and with no empty ones between.
        QTest::newRow("mixed separators")
            << "1.2.3.4\r\n\t5.6.7.8    9.9.9.9\n\n*" << QStringList{"1.2.3.4", "5.6.7.8", "9.9.9.9", "*"};
        // Each run of wildcards within a part becomes one star: "**" turns into "*" and so does
        // "?*", which gives 1.2.*.*.
        QTest::newRow("wildcards collapsed") << "1.2.**.?*" << QStringList{"1.2.*.*"};
    }
    void addressListsAreSplitAndNormalised()
    {
        QFETCH(QString, denied);
        QFETCH(QStringList, entries);
        GroupFilter shown;
        t_group group;
        // Loaded before the text is replaced and expected in no row, so this entry shows up if
        // saving adds to the old list instead of replacing it.
        group.deniedAddresses = {"7.7.7.7"};
        shown.load(group);
        shown.get<QPlainTextEdit>("deniedAddresses")->setPlainText(denied);
        QCOMPARE(shown.page.CheckPage(), QString());
        QStringList stored;
        for (const std::string& entry : shown.save().deniedAddresses) {
            stored << QString::fromStdString(entry);
        }
        QCOMPARE(stored, entries);
    }

    void badEntriesAreReportedOnTheirField_data()
    {
        QTest::addColumn<QString>("denied");
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<QString>("field");
        // The first line is valid and the second has three parts instead of four. One bad entry is
        // enough to refuse the whole field.
        QTest::newRow("deny list") << "1.2.3.4\n1.2.3"
                                   << ""
                                   << "deniedAddresses";
        // The deny list passes, so the check must go on to the allow list, where the slash
        // notation for a network is not accepted.
        QTest::newRow("allow list after a good deny list") << "*\n10.0.0.1"
                                                           << "192.168.0.0/24"
                                                           << "allowedAddresses";
        // Both fields are bad here. The deny list is checked first, so it gets the focus.
        QTest::newRow("deny list first") << "1..2.3"
                                         << "x"
                                         << "deniedAddresses";
        // The bracket is never closed, so the text between the slashes is not a valid regular
        // expression.
        QTest::newRow("bad expression") << ""
                                        << "/[/"
                                        << "allowedAddresses";
        // Wildcards and ranges are each accepted alone, but the end of a range may not hold a
        // wildcard.
        QTest::newRow("wildcard range") << "10.0.0.*-10.0.0.9"
                                        << ""
                                        << "deniedAddresses";
    }
    void badEntriesAreReportedOnTheirField()
    {
        QFETCH(QString, denied);
        QFETCH(QString, allowed);
        QFETCH(QString, field);
        UserFilter shown;
        shown.load(t_user{});
        shown.showActive();
        shown.get<QPlainTextEdit>("deniedAddresses")->setPlainText(denied);
        shown.get<QPlainTextEdit>("allowedAddresses")->setPlainText(allowed);
        // The same message serves for every kind of bad entry, so the focus checked next is what
        // tells the administrator which field to look at.
        QCOMPARE(shown.page.CheckPage(), QStringLiteral("无效的 IP 地址/IP 段/掩码"));
        QCOMPARE(QApplication::focusWidget()->objectName(), field);
        QVERIFY(m_messages.isEmpty()); // the dialog shows the text, not the page
    }

    void listsLongerThanTheFieldGoBackWhole()
    {
        // A list from the server longer than typing may reach is shown, checked and stored whole.
        t_group big;
        for (int i = 0; i < 2000; ++i) {
            big.deniedAddresses.push_back("10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250));
        }
        GroupFilter shown;
        shown.load(big);
        shown.showActive();
        auto* denied = shown.get<QPlainTextEdit>("deniedAddresses");
        // Guards the test itself: if the field's limit were raised above this text's length, the
        // checks below would no longer test a list that is too long.
        QVERIFY(denied->toPlainText().size() > CGroupsDlgIpFilter::kMaxFieldLength);
        QCOMPARE(shown.page.CheckPage(), QString());
        QCOMPARE(shown.save().deniedAddresses, big.deniedAddresses);
        // Shortened by the administrator, it stores what is left.
        QTextCursor cursor(denied->document());
        cursor.movePosition(QTextCursor::End);
        // The cursor starts in the empty block after the last entry. Going back 500 blocks with
        // the anchor kept selects entries 1500 to 1999, and removing them leaves the first 1500.
        cursor.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor, 2000 - 1500);
        cursor.removeSelectedText();
        QCOMPARE(shown.page.CheckPage(), QString());
        QCOMPARE(shown.save().deniedAddresses.size(), std::size_t{1500});
    }

    void entriesTheBlockCannotCarryAreRefusedOnTheirField()
    {
        // One entry more than a 16-bit count holds.
        t_group many;
        // 65536 equal entries are enough, since the number of entries is what is checked and
        // duplicates are not merged.
        many.allowedAddresses.assign(65536, "*");
        GroupFilter shown;
        shown.load(many);
        shown.showActive();
        auto* allowed = shown.get<QPlainTextEdit>("allowedAddresses");
        QCOMPARE(shown.page.CheckPage(), QStringLiteral("条目过多，无法发送到服务器 (最多 65535 项)。"));
        QCOMPARE(QApplication::focusWidget(), allowed);
        // With one entry less the list has exactly 65535 and must pass, which pins the limit from
        // both sides.
        many.allowedAddresses.pop_back();
        shown.load(many);
        QCOMPARE(shown.page.CheckPage(), QString());
    }

    // --- inside the real dialogs ---

    void usersDialogKeepsEachUsersEdits()
    {
        CUsersDlg dialog(nullptr, false);
        t_user bob = User("bob", "staff");
        bob.ignoreServerSpeedLimit[kUpload] = 2;
        // Bob is passed first on purpose. The list shows alice on top, while Users() keeps the
        // order given here, so list rows and record indexes differ.
        Fill(dialog, {Group("staff")}, {bob, User("alice")});
        auto* speed = dialog.findChild<CUsersDlgSpeedLimit*>();
        auto* filter = dialog.findChild<CUsersDlgIpFilter*>();
        QVERIFY(speed != nullptr && filter != nullptr);
        QCOMPARE(dialog.accountList()->currentItem()->text(), QStringLiteral("alice"));
        // Alice has no group, so her box is two-state. The same widget must become tristate once
        // bob is shown.
        QVERIFY(!speed->findChild<QCheckBox*>("uploadIgnoreServerLimit")->isTristate());

        speed->findChild<QRadioButton*>("uploadFixed")->click();
        QVERIFY(speed->findChild<QLineEdit*>("uploadFixedLimit")->isEnabled());
        speed->findChild<QLineEdit*>("uploadFixedLimit")->setText("300");
        filter->findChild<QPlainTextEdit*>("deniedAddresses")->setPlainText("1.2.3.4\n10.*.*.*");

        // Changing the row saves alice's edits from the pages and then loads bob. Her fields are
        // not touched again before the final checks.
        dialog.accountList()->setCurrentRow(1); // bob: a group member
        auto* ignore = speed->findChild<QCheckBox*>("uploadIgnoreServerLimit");
        QVERIFY(ignore->isTristate());
        QCOMPARE(ignore->checkState(), Qt::PartiallyChecked);
        QVERIFY(speed->findChild<QRadioButton*>("uploadAsGroup")->isChecked());
        // Bob has no denied addresses, so text here would be alice's left on the page.
        QCOMPARE(filter->findChild<QPlainTextEdit*>("deniedAddresses")->toPlainText(), QString());
        filter->findChild<QPlainTextEdit*>("allowedAddresses")->setPlainText("*");

        // The general page's group choice reaches the ignore boxes.
        auto* groupCombo = dialog.findChild<QComboBox*>("groupCombo");
        groupCombo->setCurrentIndex(0); // "<无>"
        // Setting the index from code does not emit activated(), which Qt keeps for a choice by
        // the user. The test emits it to set off the same handling.
        emit groupCombo->activated(0);
        QVERIFY(!ignore->isTristate());
        QCOMPARE(ignore->checkState(), Qt::Unchecked);
        groupCombo->setCurrentIndex(1);
        emit groupCombo->activated(1);
        QVERIFY(ignore->isTristate());
        // Passing through "no group" has unchecked the box, so the third state is chosen again.
        // Otherwise bob would be saved with 0 and not the 2 expected below.
        ignore->setCheckState(Qt::PartiallyChecked);

        // Saves the account on show, which is still bob, and closes the dialog if the pages raise
        // no error.
        dialog.OnOK();
        QCOMPARE(dialog.result(), int{QDialog::Accepted});
        QVERIFY(m_messages.isEmpty());
        // Index 0 is bob although he is at list row 1, because the records keep the order in which
        // they were passed in.
        const t_user& storedBob = dialog.Users()[0];
        const t_user& alice = dialog.Users()[1];
        QCOMPARE(alice.speedLimitMode[kUpload], int{kSpeedFixed});
        QCOMPARE(alice.fixedSpeedLimit[kUpload], 300);
        QCOMPARE(alice.deniedAddresses, (std::vector<std::string>{"1.2.3.4", "10.*.*.*"}));
        QCOMPARE(storedBob.ignoreServerSpeedLimit[kUpload], 2);
        QCOMPARE(storedBob.allowedAddresses, std::vector<std::string>{"*"});
    }

    void pageErrorsHoldTheDialogOnTheAccount()
    {
        CUsersDlg users(nullptr, false);
        Fill(users, {}, {User("alice"), User("bob")});
        users.show();
        // The focus checks below need a window that is really on screen, so the test waits for it.
        QVERIFY(QTest::qWaitForWindowExposed(&users));
        auto* filter = users.findChild<CUsersDlgIpFilter*>();
        auto* allowed = filter->findChild<QPlainTextEdit*>("allowedAddresses");
        allowed->setPlainText("192.168.0.0/24");
        // Tries to leave alice with a bad address on her page. The dialog must show the message,
        // return to row 0, bring the filter page forward and focus the field.
        users.accountList()->setCurrentRow(1);
        QCOMPARE(m_messages, QStringList{QStringLiteral("无效的 IP 地址/IP 段/掩码")});
        QCOMPARE(users.accountList()->currentRow(), 0);
        QCOMPARE(users.CurrentPage(), filter);
        QCOMPARE(QApplication::focusWidget(), allowed);
        // OK runs into the same error, so a second message is recorded and the dialog stays open.
        users.OnOK();
        QCOMPARE(m_messages.size(), 2);
        QVERIFY(users.isVisible());

        // Empties the record so that the groups part can compare the complete list of messages.
        m_messages.clear();
        CGroupsDlg groups(nullptr, false);
        t_group staff = Group("staff");
        staff.speedLimitMode[kDownload] = kSpeedFixed;
        Fill(groups, {staff, Group("guests")}, {});
        QCOMPARE(groups.accountList()->currentItem()->text(), QStringLiteral("guests"));
        auto* speed = groups.findChild<CGroupsDlgSpeedLimit*>();
        QVERIFY(speed->findChild<QRadioButton*>("downloadUnlimited")->isChecked()); // stored mode 0
        // Guests is listed first although staff was passed first, so row 1 is staff, whose stored
        // mode is fixed.
        groups.accountList()->setCurrentRow(1);
        // 0 is below the range, so OK must be refused and the speed page brought forward.
        speed->findChild<QLineEdit*>("downloadFixedLimit")->setText("0");
        groups.OnOK();
        QCOMPARE(m_messages, QStringList{CDataExchange::RangePrompt(1, 1000000000)});
        QCOMPARE(groups.CurrentPage(), speed);
        speed->findChild<QLineEdit*>("downloadFixedLimit")->setText("100000");
        groups.OnOK();
        QCOMPARE(groups.result(), int{QDialog::Accepted});
        // 100000 passes the field's check and is capped at 65535 on saving. Staff is index 0 here
        // because the order passed in is kept.
        QCOMPARE(groups.Groups()[0].fixedSpeedLimit[kDownload], 65535);
        QCOMPARE(groups.Groups()[1].speedLimitMode[kDownload], int{kSpeedUnlimited}); // never 0 again
    }

    void dialogScreenshots()
    {
        CUsersDlg users(nullptr, false);
        t_user user = User("张三", "staff");
        user.speedLimitMode[kDownload] = kSpeedByRules;
        // The first user gets both rules and addresses, so neither page is photographed bare.
        user.speedLimitRules[kDownload] = {Rule(120), Rule(8)};
        user.deniedAddresses = {"*"};
        user.allowedAddresses = {"192.168.*.*", "10.0.0.1-10.0.0.99"};
        Fill(users, {Group("staff")}, {user, User("李四")});
        users.show();
        QVERIFY(QTest::qWaitForWindowExposed(&users));
        const QString dir = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
        QDir().mkpath(dir);
        // The page is brought forward before the grab, since grabbing the dialog draws the page
        // that is current at that moment.
        users.ShowPage(users.findChild<CUsersDlgSpeedLimit*>());
        QVERIFY(users.grab().save(dir + "/accountpages2_usersdlg_speedlimit.png"));
        users.ShowPage(users.findChild<CUsersDlgIpFilter*>());
        QVERIFY(users.grab().save(dir + "/accountpages2_usersdlg_ipfilter.png"));
    }

    // --- how the pages look ---

    void screenshots()
    {
        SetTimeTextLocale("");
        CSpeedLimit window = Rule(120);
        // Both ends of the time span are switched on, and it runs from 22:00 to 6:30, across
        // midnight. The rule line is thus seen with a span that ends earlier in the day than it
        // starts.
        window.fromEnabled = window.toEnabled = 1;
        window.fromTime = {22, 0, 0};
        window.toTime = {6, 30, 0};
        window.weekdays = 0x1F;
        // Joins the highest stored speed with a date, to show how a long rule line fits the list.
        CSpeedLimit dated = Rule(65535);
        dated.dateEnabled = 1;
        dated.date = {2026, 12, 24};

        UserSpeed userSpeed;
        t_user user;
        user.groupName = "staff";
        user.speedLimitMode[kDownload] = kSpeedByRules;
        user.speedLimitRules[kDownload] = {window, dated, Rule(10)};
        user.speedLimitMode[kUpload] = kSpeedFixed;
        user.fixedSpeedLimit[kUpload] = 512;
        // Together with the group name above, this puts the box into its third state for the
        // picture.
        user.ignoreServerSpeedLimit[kDownload] = 2;
        userSpeed.load(user);
        SaveScreenshot(userSpeed.page, "users_speedlimit");

        GroupSpeed groupSpeed;
        t_group group;
        group.speedLimitMode[kUpload] = kSpeedByRules;
        group.speedLimitRules[kUpload] = {window};
        groupSpeed.load(group);
        SaveScreenshot(groupSpeed.page, "groups_speedlimit");

        UserFilter userFilter;
        // The same user is used again with addresses added. The speed page was photographed
        // earlier, so this does not affect it.
        user.deniedAddresses = {"*"};
        user.allowedAddresses = {"192.168.*.*", "10.0.0.1-10.0.0.99", "/^ftp[0-9]+\\.example\\.com$/"};
        userFilter.load(user);
        SaveScreenshot(userFilter.page, "users_ipfilter");

        GroupFilter groupFilter;
        // This group has no addresses, so the picture shows the page with empty lists.
        groupFilter.load(group);
        SaveScreenshot(groupFilter.page, "groups_ipfilter");
        // Puts back what initTestCase() set, as that slot does not run again before a test added
        // after this one.
        SetTimeTextLocale("C");
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file must be included after
// the class because a Q_OBJECT class defined in a source file gets its meta-object code that way.
QTEST_MAIN(AccountPages2Test)
#include "accountpages2_test.moc"
