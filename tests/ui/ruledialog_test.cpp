// The speed limit rule editor: defaults of a new rule, loading an existing one, pickers following
// their boxes, the speed check and the resulting rule.
#include "platform/qt/DataExchange.h"
#include "platform/qt/MessageBoxes.h"
#include "ui/MessageBoxRecorder.h"
#include "ui/common/SpeedLimitRuleDlg.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

namespace {

// Opens the speed limit rule editor, works its controls by object name and compares the
// CSpeedLimit it gives back after OK or Cancel. kNow is passed in as the current time, so that the
// defaults for date and time can be compared to the second. child fetches a control, and
// weekdayMask turns the seven day boxes into the same bit mask a rule stores. Tests with a _data
// partner run once per row, each time with a new dialog. Message boxes are recorded in m_prompts
// between init and cleanup.
const QDateTime kNow(QDate(2024, 5, 17), QTime(14, 25, 36));

// Looks the control up by type and name. A missing one ends the whole run through qFatal, so
// callers use the result without a null check. With T = QWidget a control of any widget class
// matches.
template <typename T> T* child(QWidget& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        qFatal("no control %s", name);
    }
    return widget;
}

// The order is the bit order of the mask: "monday" is bit 0 (0x01) and "sunday" is bit 6 (0x40).
// Reordering the list would change what weekdayMask returns.
QStringList weekdayNames()
{
    return {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
}

// Sets bit i for a ticked box i: monday, wednesday and friday give 1 + 4 + 16 = 0x15.
int weekdayMask(QWidget& dialog)
{
    int mask = 0;
    const QStringList names = weekdayNames();
    for (int i = 0; i < names.size(); ++i) {
        if (dialog.findChild<QCheckBox*>(names[i])->isChecked()) {
            mask |= 1 << i;
        }
    }
    return mask;
}

} // namespace

class RuleDialogTest : public QObject
{
    Q_OBJECT
private:
    QStringList m_prompts;

private slots:
    // The tests compare the whole list of prompts, so they need it empty at the start of every
    // row.
    void init() { RecordMessageBoxes(m_prompts); }
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    void newRuleStartsOpenEveryDayAtEight()
    {
        // No rule is passed, so the dialog fills itself with the defaults for a new one.
        CSpeedLimitRuleDlg dialog(nullptr, kNow);
        QVERIFY(!child<QCheckBox>(dialog, "dateCheck")->isChecked());
        QVERIFY(!child<QCheckBox>(dialog, "fromCheck")->isChecked());
        QVERIFY(!child<QCheckBox>(dialog, "toCheck")->isChecked());
        QVERIFY(!child<QDateEdit>(dialog, "date")->isEnabled());
        QVERIFY(!child<QTimeEdit>(dialog, "fromTime")->isEnabled());
        QVERIFY(!child<QTimeEdit>(dialog, "toTime")->isEnabled());
        QCOMPARE(child<QDateEdit>(dialog, "date")->date(), kNow.date());
        QCOMPARE(child<QTimeEdit>(dialog, "fromTime")->time(), kNow.time());
        QCOMPARE(child<QTimeEdit>(dialog, "toTime")->time(), kNow.time());
        QCOMPARE(weekdayMask(dialog), CSpeedLimit::kAllWeekdays);
        QCOMPARE(child<QLineEdit>(dialog, "speed")->text(), QStringLiteral("8"));

        // Called on a dialog that was never shown: the check and the transfer into the rule do not
        // need a visible window.
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const CSpeedLimit rule = dialog.GetSpeedLimit();
        QCOMPARE(rule.dateEnabled, 0);
        QCOMPARE(rule.fromEnabled, 0);
        QCOMPARE(rule.toEnabled, 0);
        QCOMPARE(rule.weekdays, CSpeedLimit::kAllWeekdays);
        QCOMPARE(rule.speed, 8);
        // Pickers are taken even when their part is off; the encoder drops them.
        QVERIFY((rule.date == CSpeedLimit::t_date{2024, 5, 17}));
        QVERIFY((rule.fromTime == CSpeedLimit::t_time{14, 25, 36}));
    }

    void existingRuleLoadsAndComesBackUnchanged_data()
    {
        QTest::addColumn<bool>("withDate");
        QTest::addColumn<bool>("withFrom");
        QTest::addColumn<bool>("withTo");
        QTest::addColumn<int>("weekdays");
        QTest::addColumn<int>("speed");
        // 0x15 ticks monday, wednesday and friday, a pattern with gaps that would show shifted or
        // reversed bits.
        QTest::newRow("everything") << true << true << true << 0x15 << 300;
        // 65535 is the largest speed a rule gets from this dialog, so it must come back without
        // being capped. The window runs past midnight, from 22:00:01 to 06:30:59, and is taken as
        // it is.
        QTest::newRow("only a night window") << false << true << true << 0x7F << 65535;
        QTest::newRow("only a start") << false << true << false << 0x01 << 1;
        QTest::newRow("only an end, no weekday") << false << false << true << 0 << 12;
        // An empty mask must load and come back as 0; the dialog does not tick days of its own
        // accord.
        QTest::newRow("date ignores an empty mask") << true << false << false << 0 << 40;
    }
    void existingRuleLoadsAndComesBackUnchanged()
    {
        QFETCH(bool, withDate);
        QFETCH(bool, withFrom);
        QFETCH(bool, withTo);
        QFETCH(int, weekdays);
        QFETCH(int, speed);
        CSpeedLimit rule;
        rule.dateEnabled = withDate ? 1 : 0;
        rule.fromEnabled = withFrom ? 1 : 0;
        rule.toEnabled = withTo ? 1 : 0;
        // Parts the rule lacks come back as the pickers show them: the current date and time.
        rule.date = withDate ? CSpeedLimit::t_date{2031, 12, 31} : CSpeedLimit::t_date{2024, 5, 17};
        rule.fromTime = withFrom ? CSpeedLimit::t_time{22, 0, 1} : CSpeedLimit::t_time{14, 25, 36};
        // In the row "only a start" the rule thus holds 2024-05-17, from 22:00:01, to 14:25:36.
        // Other values in the unused parts would not come back, since accept() takes what the
        // disabled pickers show.
        rule.toTime = withTo ? CSpeedLimit::t_time{6, 30, 59} : CSpeedLimit::t_time{14, 25, 36};
        rule.weekdays = weekdays;
        rule.speed = speed;

        CSpeedLimitRuleDlg dialog(rule, nullptr, kNow);
        QCOMPARE(child<QCheckBox>(dialog, "dateCheck")->isChecked(), withDate);
        QCOMPARE(child<QDateEdit>(dialog, "date")->isEnabled(), withDate);
        QCOMPARE(child<QTimeEdit>(dialog, "fromTime")->isEnabled(), withFrom);
        QCOMPARE(child<QTimeEdit>(dialog, "toTime")->isEnabled(), withTo);
        QCOMPARE(weekdayMask(dialog), weekdays);
        QCOMPARE(child<QLineEdit>(dialog, "speed")->text(), QString::number(speed));
        if (!withDate) {
            QCOMPARE(child<QDateEdit>(dialog, "date")->date(), kNow.date());
        }

        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.GetSpeedLimit() == rule);
    }

    void dateThePickerCannotShowIsKeptUntilOneIsPicked()
    {
        CSpeedLimit rule;
        rule.dateEnabled = 1;
        // 30 February does not exist, so QDate has no valid value for it and the picker cannot
        // hold it.
        rule.date = CSpeedLimit::t_date{2031, 2, 30};
        // A speed inside the range, so that accept() gets past the speed check.
        rule.speed = 10;
        {
            CSpeedLimitRuleDlg dialog(rule, nullptr, kNow);
            dialog.accept();
            // The picker was not touched, so the rule's own date comes back and not the one on
            // display.
            QVERIFY(dialog.GetSpeedLimit().date == rule.date);
        }
        CSpeedLimitRuleDlg dialog(rule, nullptr, kNow);
        // Changing the picker replaces the kept date: 1 March 2031 is what the rule must hold now.
        child<QDateEdit>(dialog, "date")->setDate(QDate(2031, 3, 1));
        dialog.accept();
        QVERIFY((dialog.GetSpeedLimit().date == CSpeedLimit::t_date{2031, 3, 1}));
    }

    void pickersFollowTheirBoxesOnClick()
    {
        CSpeedLimitRuleDlg dialog(nullptr, kNow);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const std::pair<const char*, const char*> pairs[] = {
            {"dateCheck", "date"}, {"fromCheck", "fromTime"}, {"toCheck", "toTime"}};
        for (const auto& [box, picker] : pairs) {
            QCheckBox* check = child<QCheckBox>(dialog, box);
            // Fetched as QWidget because the pickers are of two classes, QDateEdit and QTimeEdit.
            QWidget* edit = child<QWidget>(dialog, picker);
            // Clicks near the left edge, on the box itself. The default is the widget's centre,
            // which may lie beyond the text, where a stretched check box does not react.
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
            QVERIFY2(check->isChecked() && edit->isEnabled(), box);
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
            QVERIFY2(!check->isChecked() && !edit->isEnabled(), box);
        }
    }

    void speedIsChecked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("stored");
        // Taken from CDataExchange, so the rows follow the wording in use instead of repeating it.
        const QString range = CDataExchange::RangePrompt(1, 1000000000);
        const QString notANumber = CDataExchange::NotANumberPrompt();
        QTest::newRow("smallest") << "1" << true << QString() << 1;
        QTest::newRow("wire limit") << "65535" << true << QString() << 65535;
        // The check allows up to 1000000000 but a rule stores at most 65535. An entry between the
        // two is accepted without a prompt and lowered: 65536 becomes 65535.
        QTest::newRow("above the wire limit is capped") << "65536" << true << QString() << 65535;
        QTest::newRow("largest entry is capped") << "1000000000" << true << QString() << 65535;
        QTest::newRow("blanks around") << " 25 " << true << QString() << 25;
        // In the refused rows the last column is a filler that the test does not read.
        QTest::newRow("zero") << "0" << false << range << 0;
        QTest::newRow("negative") << "-5" << false << range << 0;
        QTest::newRow("above the range") << "1000000001" << false << range << 0;
        // An empty field counts as not a number, not as a number out of range.
        QTest::newRow("empty") << "" << false << notANumber << 0;
        QTest::newRow("letters") << "fast" << false << notANumber << 0;
        QTest::newRow("trailing letters") << "12k" << false << notANumber << 0;
    }
    void speedIsChecked()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, prompt);
        QFETCH(int, stored);
        CSpeedLimitRuleDlg dialog(nullptr, kNow);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* speed = child<QLineEdit>(dialog, "speed");
        speed->setText(text);
        // Goes through the OK button and not accept(), so the button's connection is tested too.
        QTest::mouseClick(child<QPushButton>(dialog, "ok"), Qt::LeftButton);
        if (accepted) {
            QVERIFY(m_prompts.isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.GetSpeedLimit().speed, stored);
        } else {
            QCOMPARE(m_prompts, QStringList{prompt});
            QVERIFY(dialog.isVisible());
            // After the prompt the focus must be back in the field, ready for a correction. It can
            // arrive with a later event, hence the wait.
            QTRY_VERIFY(speed->hasFocus());
        }
    }

    void cancelKeepsTheLoadedRule()
    {
        CSpeedLimit rule;
        rule.speed = 77;
        rule.weekdays = 0x03;
        CSpeedLimitRuleDlg dialog(rule, nullptr, kNow);
        child<QLineEdit>(dialog, "speed")->setText("5");
        // With the speed 5 above, OK would have given 5 and 0x03 + 0x40 = 0x43. After Cancel both
        // must still be 77 and 0x03.
        child<QCheckBox>(dialog, "sunday")->setChecked(true);
        child<QPushButton>(dialog, "cancel")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.GetSpeedLimit() == rule);
    }

    void screenshot()
    {
        CSpeedLimit rule;
        rule.dateEnabled = 1;
        rule.date = {2024, 12, 24};
        rule.fromEnabled = 1;
        rule.fromTime = {22, 0, 0};
        // Bits 0 to 4, monday to friday.
        rule.weekdays = 0x1F;
        rule.speed = 512;
        CSpeedLimitRuleDlg dialog(rule, nullptr, kNow);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QString dir = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
        // Saving does not create folders, so the target is made first; mkpath also succeeds when
        // it is already there.
        QDir().mkpath(dir);
        QVERIFY(dialog.grab().save(dir + "/speedlimitrule.png"));
    }
};

QTEST_MAIN(RuleDialogTest)
#include "ruledialog_test.moc"
