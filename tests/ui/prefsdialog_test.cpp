// The page-tree dialog frame: tree order, page switching, OK with a bad page, Cancel, Enter in a
// multi-line field, the caption bar's gradient.
#include "platform/qt/DataExchange.h"
#include "platform/qt/MessageBoxes.h"
#include "ui/MessageBoxRecorder.h"
#include "ui/common/SAPrefsDialog.h"
#include "ui/common/SAPrefsStatic.h"
#include "ui/common/SAPrefsSubDlg.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Puts stub pages into the page-tree dialog, drives it by calls, keys and clicks, and reads back
// its tree, current page, caption, result and the page values. NumberPage holds a number that
// passes its check from 1 to 10, so a text such as 11 makes OK fail. Qt Test calls init before a
// test and cleanup after it, which diverts message boxes into m_prompts instead of blocking the
// run. The caption bar's gradient is tested apart from the dialog, by the colour of single pixels.
class NumberPage : public CSAPrefsSubDlg
{
public:
    NumberPage() : edit(new QLineEdit(this)), notes(new QPlainTextEdit(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(notes);
    }
    QLineEdit* edit;
    QPlainTextEdit* notes;
    // Starts inside the range 1 to 10, so a page that was loaded and left alone passes the check
    // on OK.
    std::int64_t value = 5;

protected:
    // One call serves both directions: Load puts value into the edit, and OK reads the edit back
    // into value after the range check.
    void DoDataExchange(CDataExchange& dx) override { dx.NumberInRange(edit, value, 1, 10); }
};

// A page that has help.
class HelpPage : public NumberPage
{
public:
    int helpRequests = 0;
    void OnPageHelp() override { ++helpRequests; }
};

// A dialog whose block can never be built.
class UnsendableDialog : public CSAPrefsDialog
{
protected:
    // Returning a text instead of an empty optional stops OK even when the pages are valid. The
    // two parts come out as "无法发送设置: 原因".
    std::optional<std::string> BlockProblem() override { return UnsendableLine("设置", "原因"); }
};

} // namespace

class PrefsDialogTest : public QObject
{
    Q_OBJECT
private:
    QStringList m_prompts;

private slots:
    // The tests count on an empty list at the start: cancelChecksNothing expects no prompt
    // although the test before it recorded one.
    void init() { RecordMessageBoxes(m_prompts); }
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    void treeFollowsRegistrationOrder()
    {
        CSAPrefsDialog dialog;
        // Declared after the dialog and so destroyed before it. A QObject deletes the children it
        // still has, which must not happen to pages on the stack.
        NumberPage a, b, c, late;
        QVERIFY(dialog.AddPage(a, "A"));
        QVERIFY(dialog.AddPage(b, "B", &a));
        QVERIFY(dialog.AddPage(c, "C", &late)); // parent registered after it: top level
        QVERIFY(dialog.AddPage(late, "Late"));
        dialog.SetConstantText("Quarrow Server");
        dialog.StartUp();
        QVERIFY(!dialog.AddPage(late, "Again"));
        QTreeWidget* tree = dialog.tree();
        // A, C and Late; B sits below A, and the refused second registration of late has added
        // nothing.
        QCOMPARE(tree->topLevelItemCount(), 3);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("A"));
        QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("B"));
        QVERIFY(tree->topLevelItem(0)->isExpanded());
        QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("C"));
        // StartUp opens the first page without a selection by the user.
        QCOMPARE(dialog.CurrentIndex(), 0);
        QCOMPARE(dialog.captionBar()->Title(), QStringLiteral("A"));
    }

    void selectingAPageSwitchesAfterTheTree()
    {
        CSAPrefsDialog dialog;
        NumberPage a, b;
        dialog.AddPage(a, "A");
        dialog.AddPage(b, "B");
        dialog.show();
        dialog.tree()->setCurrentItem(dialog.tree()->topLevelItem(1));
        QCOMPARE(dialog.CurrentIndex(), 0); // deferred
        // QTRY_COMPARE runs the event loop, which lets the pending switch happen; a plain compare
        // would still see 0.
        QTRY_COMPARE(dialog.CurrentIndex(), 1);
        QCOMPARE(dialog.captionBar()->Title(), QStringLiteral("B"));
        NumberPage stranger;
        QVERIFY(!dialog.ShowPage(&stranger));
    }

    void okWithABadPageShowsItAndStaysOpen()
    {
        CSAPrefsDialog dialog;
        NumberPage a, b;
        dialog.AddPage(a, "A");
        dialog.AddPage(b, "B");
        dialog.show();
        // Loaded by hand so that both edits hold 5. Page a then passes, and the one prompt
        // expected below can come from b alone.
        a.UpdateData(CDataExchange::Direction::Load);
        b.UpdateData(CDataExchange::Direction::Load);
        QCOMPARE(a.edit->text(), QStringLiteral("5"));
        b.edit->setText("11"); // never shown, still checked
        dialog.OnOK();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.CurrentIndex(), 1);
        QCOMPARE(m_prompts, QStringList{CDataExchange::RangePrompt(1, 10)});
        b.edit->setText("7");
        dialog.OnOK();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(b.value, 7);
    }

    void cancelChecksNothing()
    {
        CSAPrefsDialog dialog;
        NumberPage a;
        dialog.AddPage(a, "A");
        dialog.show();
        // Not a number, so OK would prompt here; Cancel has to reach Rejected without running the
        // exchange.
        a.edit->setText("nonsense");
        dialog.OnCancel();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(m_prompts.isEmpty());
    }

    void enterInAMultiLineFieldIsALineBreak()
    {
        CSAPrefsDialog dialog;
        NumberPage a;
        dialog.AddPage(a, "A");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        a.notes->setFocus();
        QTest::keyClicks(a.notes, "x");
        // Return has to stay in the text field. If a default button took it, the dialog would
        // close and the text would lack its line break.
        QTest::keyClick(a.notes, Qt::Key_Return);
        QTest::keyClicks(a.notes, "y");
        QVERIFY(dialog.isVisible());
        QCOMPARE(a.notes->toPlainText(), QStringLiteral("x\ny"));
    }

    // Strips of width / 128 pixels from the right edge leftwards; a strip whose left edge lies t
    // pixels from the right edge keeps C - t * t * C / (width * width) of each component.
    // The help button is hidden and disabled, and passes the request to the current page only.
    void helpButtonReachesTheCurrentPage()
    {
        CSAPrefsDialog dialog;
        HelpPage a, b;
        dialog.AddPage(a, "A");
        dialog.AddPage(b, "B");
        dialog.StartUp();
        QPushButton* help = dialog.findChild<QPushButton*>(QStringLiteral("help"));
        QVERIFY(help != nullptr);
        QCOMPARE(help->text(), QStringLiteral("帮助"));
        QVERIFY(!help->isEnabled());
        // isHidden tells that the button stays hidden once the dialog is shown; a check for not
        // visible would hold for any child of an unshown dialog.
        QVERIFY(help->isHidden());
        // click() does nothing on a disabled button, so it is enabled by hand; being hidden does
        // not stop it.
        help->setEnabled(true);
        dialog.ShowPage(&b);
        help->click();
        QCOMPARE(a.helpRequests, 0);
        QCOMPARE(b.helpRequests, 1);
    }

    // A block that cannot be built: a warning box and a red line say why, and the dialog stays open.
    void unsendableBlockKeepsTheDialogOpen()
    {
        UnsendableDialog dialog;
        NumberPage page;
        dialog.AddPage(page, "A");
        std::vector<std::pair<std::string, int>> lines;
        dialog.SetStatusReporter([&](const std::string& text, int type) { lines.emplace_back(text, type); });
        // Gives the page a valid 5, which leaves BlockProblem as the reason for OK to fail.
        page.UpdateData(CDataExchange::Direction::Load);
        dialog.show();
        dialog.OnOK();
        QVERIFY(dialog.isVisible());
        // 0 is the result of a dialog not yet closed and also the value of QDialog::Rejected;
        // isVisible above tells the two apart.
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(lines, (std::vector<std::pair<std::string, int>>{{"无法发送设置: 原因", 1}}));
        QCOMPARE(m_prompts, QStringList{QStringLiteral("无法发送设置: 原因")}); // inside the open dialog
    }

    void captionBarGradientFadesToBlack_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("left edge") << 0 << QColor(0, 0, 0);
        // Pixel 129 lies in the strip from 128 to 129, so t = 128 and t * t / (width * width) is a
        // quarter: 200 - 50 = 150, 100 - 25 = 75, and 50 - 12 = 38 because the division drops the
        // half. At x = 255, t = 2 takes off 0; at x = 0, t = 256 takes off the whole colour.
        QTest::newRow("middle strip") << 129 << QColor(150, 75, 38);
        QTest::newRow("right edge") << 255 << QColor(200, 100, 50);
    }
    void captionBarGradientFadesToBlack()
    {
        QFETCH(int, x);
        QFETCH(QColor, expected);
        CSAPrefsStatic bar;
        QPalette palette = bar.palette();
        // The bar takes its full colour from the Button role, so the test sets a known one instead
        // of relying on the desktop's palette.
        palette.setColor(QPalette::Button, QColor(200, 100, 50));
        bar.setPalette(palette);
        bar.resize(256, 24); // strips of 2 pixels
        const QImage image = bar.grab().toImage();
        QCOMPARE(image.pixelColor(x, 2), expected);
    }
};

QTEST_MAIN(PrefsDialogTest)
#include "prefsdialog_test.moc"
