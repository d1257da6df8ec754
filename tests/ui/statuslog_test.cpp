// The status log widget: batching, colours, the 1000-line trim with its selection rule,
// following the end, copy and clear.
#include "views/ui/StatusCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

class StatusLogTest : public QObject
{
    Q_OBJECT
private:
    static QColor colourAt(CStatusCtrl& ctrl, int line)
    {
        QTextCursor c(ctrl.document()->findBlockByNumber(line));
        c.movePosition(QTextCursor::NextCharacter);
        return c.charFormat().foreground().color();
    }

    static QString lineText(CStatusCtrl& ctrl, int line)
    {
        return ctrl.document()->findBlockByNumber(line).text();
    }

private slots:
    void firstLineShowsAtOnceLaterOnesTogether()
    {
        CStatusCtrl ctrl;
        QCOMPARE(ctrl.LineCount(), 0);
        ctrl.AddLine("a", 0);
        QCOMPARE(ctrl.LineCount(), 1);
        QVERIFY(ctrl.IsFlushTimerActive());
        ctrl.AddLine("b", 1);
        ctrl.AddLine("c\\{x}", 2);
        QCOMPARE(ctrl.LineCount(), 1); // waiting for the flush
        ctrl.FlushNow();
        QCOMPARE(ctrl.LineCount(), 3);
        QCOMPARE(lineText(ctrl, 0), QStringLiteral("a"));
        QCOMPARE(lineText(ctrl, 1), QStringLiteral("b"));
        QCOMPARE(lineText(ctrl, 2), QStringLiteral("c\\{x}"));
        QCOMPARE(colourAt(ctrl, 0), QColor(0, 0, 0));
        QCOMPARE(colourAt(ctrl, 1), QColor(255, 0, 0));
        QCOMPARE(colourAt(ctrl, 2), QColor(0, 0, 128));
    }

    void realFlushTimerShowsWaitingLines()
    {
        CStatusCtrl ctrl;
        ctrl.AddLine("one", 0);
        ctrl.AddLine("two", 3);
        QTRY_COMPARE_WITH_TIMEOUT(ctrl.LineCount(), 2, 2000);
        QCOMPARE(colourAt(ctrl, 1), QColor(0, 128, 0));
    }

    void emptyTextAddsNoLineAndOtherTypesAreBlack()
    {
        CStatusCtrl ctrl;
        ctrl.AddLine("", 0);
        ctrl.FlushNow();
        QCOMPARE(ctrl.LineCount(), 0);
        ctrl.AddLine("x\ry", 255);
        ctrl.FlushNow();
        QCOMPARE(ctrl.LineCount(), 1);
        QCOMPARE(lineText(ctrl, 0), QStringLiteral("xy"));
        QCOMPARE(colourAt(ctrl, 0), QColor(0, 0, 0));
    }

    void trimKeepsThousandLinesAndTheSelection()
    {
        CStatusCtrl ctrl;
        for (int i = 1; i <= 1000; ++i) {
            ctrl.AddLine("line " + std::to_string(i), 0);
            ctrl.FlushNow();
        }
        QCOMPARE(ctrl.LineCount(), 1000);
        // Select "line 500" and add one more line.
        QTextBlock block = ctrl.document()->findBlockByNumber(499);
        QTextCursor c(block);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        ctrl.setTextCursor(c);
        ctrl.AddLine("line 1001", 0);
        ctrl.FlushNow();
        QCOMPARE(ctrl.LineCount(), 1000);
        QCOMPARE(lineText(ctrl, 0), QStringLiteral("line 2"));
        QCOMPARE(lineText(ctrl, 999), QStringLiteral("line 1001"));
        QCOMPARE(ctrl.textCursor().selectedText(), QStringLiteral("line 500"));
    }

    void batchLongerThanTheLogKeepsItsLastLines()
    {
        CStatusCtrl ctrl;
        ctrl.AddLine("old", 0);
        for (int i = 1; i <= 1500; ++i) {
            ctrl.AddLine("line " + std::to_string(i), i % 4);
        }
        ctrl.FlushNow();
        QCOMPARE(ctrl.LineCount(), 1000);
        QCOMPARE(lineText(ctrl, 0), QStringLiteral("line 501"));
        QCOMPARE(lineText(ctrl, 999), QStringLiteral("line 1500"));
        QCOMPARE(colourAt(ctrl, 998), QColor(0, 128, 0)); // "line 1499", type 3
    }

    void followsTheEndOnlyWhileTheUserLooksAtIt()
    {
        CStatusCtrl ctrl;
        ctrl.resize(400, 200);
        ctrl.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ctrl));
        for (int i = 0; i < 100; ++i) {
            ctrl.AddLine("line " + std::to_string(i), 0);
            ctrl.FlushNow();
            ctrl.ScrollNow();
        }
        QScrollBar* bar = ctrl.verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
        // The user scrolls up: new lines leave the view where it is.
        bar->setValue(0);
        ctrl.AddLine("more", 0);
        ctrl.FlushNow();
        ctrl.ScrollNow();
        QCOMPARE(bar->value(), 0);
        // Back at the end: it follows again, through the deferred scroll.
        bar->setValue(bar->maximum());
        ctrl.AddLine("again", 0);
        ctrl.FlushNow();
        QVERIFY(ctrl.IsScrollTimerActive());
        QTRY_COMPARE_WITH_TIMEOUT(bar->value(), bar->maximum(), 1000);
    }

    void copyWithoutSelectionTakesEverythingAndClearStartsOver()
    {
        CStatusCtrl ctrl;
        ctrl.AddLine("first", 0);
        ctrl.AddLine("second", 1);
        ctrl.FlushNow();
        QTextCursor caret(ctrl.document());
        caret.setPosition(2);
        ctrl.setTextCursor(caret);
        ctrl.CopyToClipboard();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first\nsecond"));
        QCOMPARE(ctrl.textCursor().position(), 2);
        QVERIFY(!ctrl.textCursor().hasSelection());

        ctrl.ClearAll();
        QCOMPARE(ctrl.LineCount(), 0);
        ctrl.AddLine("after", 0);
        ctrl.FlushNow();
        QCOMPARE(ctrl.LineCount(), 1);
        QCOMPARE(lineText(ctrl, 0), QStringLiteral("after"));
    }
};

QTEST_MAIN(StatusLogTest)
#include "statuslog_test.moc"
