// The status log's view while lines arrive: it follows the end only while the user is at the
// end; otherwise appends and the 1000-line trim leave the same characters on screen, and a
// selection stays on its characters wherever it is.
#include "views/ui/StatusCtrl.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

namespace {

// Every fifth line wraps, so that line heights differ and a pixel shift would show.
std::string lineNumber(int i, bool wrap = true)
{
    std::string text = "line " + std::to_string(i);
    if (wrap && i % 5 == 0) {
        text += " " + std::string(120, 'w') + " wrapped";
    }
    return text;
}

struct View
{
    QString firstText; // the first visible line
    int firstTop;      // where its top sits in the viewport

    bool operator==(const View&) const = default;
};

char* toString(const View& view)
{
    return QTest::toString(QStringLiteral("%1 at %2").arg(view.firstText).arg(view.firstTop));
}

} // namespace

class StatusLogScrollTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<CStatusCtrl> ctrl;
    int next = 1;
    bool wrap = true;

    void fill(int lines)
    {
        for (int i = 0; i < lines; ++i) {
            ctrl->AddLine(lineNumber(next, wrap), next % 4);
            ++next;
        }
        ctrl->FlushNow();
        ctrl->ScrollNow();
    }

    // A flush of `lines` new lines, as the timer makes it.
    void arrive(int lines)
    {
        for (int i = 0; i < lines; ++i) {
            ctrl->AddLine(lineNumber(next++, wrap), 0);
        }
        ctrl->FlushNow();
    }

    View view() const
    {
        const QTextCursor first = ctrl->cursorForPosition(QPoint(0, 0));
        return {first.block().text(), ctrl->cursorRect(first).top()};
    }

    QScrollBar* bar() const { return ctrl->verticalScrollBar(); }

    void select(int fromLine, int toLine)
    {
        QTextCursor c(ctrl->document()->findBlockByNumber(fromLine));
        c.setPosition(ctrl->document()->findBlockByNumber(toLine).position() + 4, QTextCursor::KeepAnchor);
        ctrl->setTextCursor(c);
    }

    void scrollToLine(int line)
    {
        // The second line of a wrapped paragraph, when it is one, so the top is inside a block.
        const QTextBlock block = ctrl->document()->findBlockByNumber(line);
        bar()->setValue(block.firstLineNumber() + (block.lineCount() > 1 ? 1 : 0));
    }

private slots:
    void init()
    {
        ctrl = std::make_unique<CStatusCtrl>();
        next = 1;
        wrap = true;
        ctrl->resize(420, 240);
        ctrl->show();
        QVERIFY(QTest::qWaitForWindowExposed(ctrl.get()));
    }

    void cleanup() { ctrl.reset(); }

    void scrolledUpTheViewStaysOnItsCharacters_data()
    {
        QTest::addColumn<int>("filled");
        QTest::addColumn<int>("perFlush");
        QTest::newRow("appends only") << 300 << 7;
        QTest::newRow("appends and trims") << 1000 << 7;
        QTest::newRow("trims a screenful at once") << 1000 << 40;
    }

    void scrolledUpTheViewStaysOnItsCharacters()
    {
        QFETCH(int, filled);
        QFETCH(int, perFlush);
        fill(filled);
        scrollToLine(filled / 2);
        const View before = view();
        for (int flush = 0; flush < 6; ++flush) {
            arrive(perFlush);
            QCOMPARE(view(), before);
            ctrl->ScrollNow();
            QCOMPARE(view(), before);
        }
        QVERIFY(ctrl->LineCount() <= 1000);
    }

    void scrolledIntoTheTrimmedLinesTheViewShowsTheOldestKept()
    {
        fill(1000);
        bar()->setValue(0);
        arrive(20);
        QCOMPARE(bar()->value(), 0);
        QCOMPARE(view().firstText, QString::fromStdString(lineNumber(21)));
    }

    void atTheEndTheViewFollowsWithoutJumping()
    {
        fill(1000);
        QCOMPARE(bar()->value(), bar()->maximum());
        auto showsTheNewestLine = [this] {
            const QTextCursor last = ctrl->cursorForPosition(QPoint(10, ctrl->viewport()->height() - 4));
            return last.block().text() == QString::fromStdString(lineNumber(next - 1)) &&
                   !last.block().next().isValid();
        };
        for (int flush = 0; flush < 8; ++flush) {
            arrive(5);
            // No frame between the append and the deferred scroll shows anything but the end.
            QVERIFY(showsTheNewestLine());
            QVERIFY(ctrl->IsScrollTimerActive());
            ctrl->ScrollNow();
            QVERIFY(showsTheNewestLine());
        }
        QCOMPARE(ctrl->LineCount(), 1000);
    }

    void aSelectionStaysOnItsCharacters_data()
    {
        QTest::addColumn<bool>("atEnd");
        QTest::addColumn<int>("fromLine");
        QTest::addColumn<int>("toLine");
        QTest::newRow("scrolled up, selection off screen above") << false << 100 << 103;
        QTest::newRow("scrolled up, selection off screen below") << false << 900 << 905;
        QTest::newRow("scrolled up, selection on screen") << false << 501 << 502;
        QTest::newRow("at the end, selection off screen") << true << 10 << 12;
    }

    void aSelectionStaysOnItsCharacters()
    {
        QFETCH(bool, atEnd);
        QFETCH(int, fromLine);
        QFETCH(int, toLine);
        fill(1000);
        select(fromLine, toLine);
        if (atEnd) {
            bar()->setValue(bar()->maximum());
        } else {
            scrollToLine(500);
        }
        const QString selected = ctrl->textCursor().selectedText();
        const View before = view();
        arrive(3);
        QCOMPARE(ctrl->textCursor().selectedText(), selected);
        if (atEnd) {
            ctrl->ScrollNow();
            QCOMPARE(bar()->value(), bar()->maximum());
        } else {
            QCOMPARE(view(), before);
        }
    }

    void aSelectionOnScreenAtTheEndMovesTheViewByOneLine_data()
    {
        QTest::addColumn<bool>("toTheEnd");
        QTest::newRow("two visible lines") << false;
        QTest::newRow("up to the very end") << true; // the new text must not join it
    }

    void aSelectionOnScreenAtTheEndMovesTheViewByOneLine()
    {
        QFETCH(bool, toTheEnd);
        wrap = false;
        fill(1000);
        const int firstVisible = ctrl->FirstVisibleLine();
        if (toTheEnd) {
            QTextCursor c(ctrl->document()->findBlockByNumber(firstVisible + 2));
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            ctrl->setTextCursor(c);
        } else {
            select(firstVisible + 1, firstVisible + 2);
        }
        bar()->setValue(bar()->maximum());
        const QString selected = ctrl->textCursor().selectedText();
        for (int append = 1; append <= 3; ++append) {
            const int top = view().firstText.mid(5).toInt();
            ctrl->AddLine(lineNumber(next++, wrap), 0); // after a quiet spell: one append at once
            ctrl->FlushNow();
            QCOMPARE(ctrl->textCursor().selectedText(), selected);
            QCOMPARE(view().firstText, QStringLiteral("line %1").arg(top + 1));
            QVERIFY(!ctrl->IsScrollTimerActive());
        }
    }

    void aSelectionInTheTrimmedLinesStartsAtTheFirstCharacter()
    {
        fill(1000);
        select(2, 6); // lines 3 to 7, and 4 characters of line 7
        arrive(4);    // lines 1 to 4 go
        QCOMPARE(ctrl->textCursor().selectionStart(), 0);
        QVERIFY(ctrl->textCursor().selectedText().startsWith(QStringLiteral("line 5")));
        QVERIFY(ctrl->textCursor().selectedText().endsWith(QStringLiteral("\u2029line")));
    }
};

QTEST_MAIN(StatusLogScrollTest)
#include "statuslogscroll_test.moc"
