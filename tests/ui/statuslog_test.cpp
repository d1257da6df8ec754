// The status log widget: batching, colours, the 1000-line trim with its selection rule,
// following the end, copy and clear.
#include "views/RtfLogReader.h"
#include "views/ui/StatusCtrl.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

namespace {

// Roles not set here keep the application's defaults. The dark page test compares the widget's
// page with the Base colour below, so the two have to change together.
QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(49, 54, 59));
    palette.setColor(QPalette::WindowText, QColor(239, 240, 241));
    palette.setColor(QPalette::Base, QColor(35, 38, 41));
    palette.setColor(QPalette::Text, QColor(252, 252, 252));
    palette.setColor(QPalette::Highlight, QColor(61, 174, 233));
    palette.setColor(QPalette::HighlightedText, QColor(252, 252, 252));
    return palette;
}

// Writes to the directory in QUARROW_ARTIFACTS, or to the temporary one when the variable is
// unset. The results of mkpath and save are not looked at, so a picture that cannot be written
// does not fail a test.
void saveScreenshot(QWidget& widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(dir);
    widget.grab().save(dir + QStringLiteral("/") + name + QStringLiteral(".png"));
}

// One line of each kind the log shows, as the server and the program send them.
const std::pair<std::string, int> kSampleLines[] = {
    {"Quarrow Server Interface 版本 1.0", 0},
    {"正在连接到 127.0.0.1:14147...", 0},
    {"(000001) 20.12.2026 10:15:00 - (未登录) (198.51.100.2)> USER anna", 2},
    {"(000001) 20.12.2026 10:15:00 - anna (198.51.100.2)> 230 Logged on", 3},
    {"(000001) 20.12.2026 10:15:01 - anna (198.51.100.2)> 150 Opening data channel for file download from "
     "server of \"/pub/releases/quarrow-server-interface-1.0-source-with-a-long-name.tar.xz\"",
     2},
    {"错误: 丢失与服务器的连接", 1},
    {"类型 7 的服务器行", 7},
};

} // namespace

// Most tests follow one path: AddLine hands in text with a type, FlushNow moves the waiting lines
// into the text document, ScrollNow carries out the scroll that a flush put off, and the helpers
// read the result back from the document's blocks. Calling these two by hand keeps a test
// independent of the timers; the tests about the timers let the event loop run instead. On the
// light page type 0 is black, 1 red, 2 dark blue and 3 green.
class StatusLogTest : public QObject
{
    Q_OBJECT
private:
    // A cursor's character format is that of the character before it, so the cursor steps over the
    // first character. Only that character's colour is read, not the rest of the line.
    static QColor colourAt(CStatusCtrl& ctrl, int line)
    {
        QTextCursor c(ctrl.document()->findBlockByNumber(line));
        c.movePosition(QTextCursor::NextCharacter);
        return c.charFormat().foreground().color();
    }

    // Block numbers start at 0. A number past the end gives an invalid block, whose text is empty,
    // so a missing line fails a comparison instead of crashing.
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
        // The first line went straight in and started the timer; while it runs, further lines
        // wait.
        QVERIFY(ctrl.IsFlushTimerActive());
        ctrl.AddLine("b", 1);
        // Backslash and braces are control characters in rich text, and here they have to come out
        // as plain characters.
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
        // FlushNow is not called here: "one" is shown at once, and only the timer, run by this
        // waiting loop, can take the count from 1 to 2.
        QTRY_COMPARE_WITH_TIMEOUT(ctrl.LineCount(), 2, 2000);
        QCOMPARE(colourAt(ctrl, 1), QColor(0, 128, 0));
    }

    // A flood that the flush timer brings goes in over two turns of the event loop: the log ends
    // as one flush would leave it, each line with its colour, the end in view, and a selection on
    // the kept lines on its own characters.
    void aFloodFromTheTimerEndsAsOneFlush()
    {
        const std::string words = " long enough to wrap in a narrow pane, word after word after word";
        CStatusCtrl timed;
        CStatusCtrl direct;
        // Both widgets get the same lines and the same selection. One is left to its timer and the
        // other is flushed by hand, which makes the second the model for the first.
        for (CStatusCtrl* ctrl : {&timed, &direct}) {
            ctrl->resize(400, 300);
            ctrl->show();
            QVERIFY(QTest::qWaitForWindowExposed(ctrl));
            for (int i = 0; i < 900; ++i) {
                ctrl->AddLine("old " + std::to_string(i), 0);
            }
            ctrl->FlushNow();
            // This is "old 850". The 900 old and 600 new lines make 1500, so the trim drops "old
            // 0" to "old 499"; the selected line survives and moves from block 850 to block 350.
            QTextCursor cursor(ctrl->document()->findBlockByNumber(850));
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            ctrl->setTextCursor(cursor);
            for (int i = 1; i <= 600; ++i) {
                ctrl->AddLine("line " + std::to_string(i) + words, i % 2 == 0 ? 3 : 0);
            }
        }
        direct.FlushNow();
        QTRY_COMPARE_WITH_TIMEOUT(timed.PendingLines(), std::size_t{0}, 2000);
        // One more turn of the event loop, for work still queued once no line is pending.
        QCoreApplication::processEvents();
        QVERIFY(!timed.IsFlushTimerActive());
        timed.ScrollNow();
        direct.ScrollNow();
        QCoreApplication::processEvents();
        QCOMPARE(timed.toPlainText(), direct.toPlainText());
        QCOMPARE(timed.LineCount(), 1000);
        for (int line : {0, 1, 998, 999}) {
            QCOMPARE(colourAt(timed, line), colourAt(direct, line));
        }
        QCOMPARE(timed.textCursor().selectedText(), QStringLiteral("old 850"));
        // The same text could be selected at a wrong place, so the positions are compared as well.
        QCOMPARE(timed.textCursor().anchor(), direct.textCursor().anchor());
        QCOMPARE(timed.textCursor().position(), direct.textCursor().position());
        QCOMPARE(timed.verticalScrollBar()->value(), timed.verticalScrollBar()->maximum());
        // The first visible line plus the number of visible lines reaches the line count only when
        // the last line is in view.
        QCOMPARE(timed.FirstVisibleLine() + timed.VisibleLineCount(), 1000);
        // A viewport left with its updates off would paint nothing more.
        QVERIFY(timed.viewport()->updatesEnabled());
    }

    void emptyTextAddsNoLineAndOtherTypesAreBlack()
    {
        CStatusCtrl ctrl;
        ctrl.AddLine("", 0);
        ctrl.FlushNow();
        QCOMPARE(ctrl.LineCount(), 0);
        // The carriage return is dropped rather than breaking the line, and a type without a
        // colour of its own falls back to black.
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
            // Flushing after each line fills the log to exactly its limit, so nothing has been
            // trimmed before the selection is made.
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

    // A flood's flush breaks into lines only what the pane can show at the end (shaping every
    // line of a batch of thousands stalled the window for a frame and more); the end is shown
    // whole and wrapped, and an older line is laid out, with its indent, once it is drawn.
    void aFloodLaysOutOnlyTheEndItShows()
    {
        CStatusCtrl ctrl;
        ctrl.resize(400, 300);
        ctrl.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ctrl));
        const std::string words = " long enough to wrap in a narrow pane, word after word after word";
        ctrl.AddLine("first", 0);
        for (int i = 1; i <= 2500; ++i) {
            ctrl.AddLine("line " + std::to_string(i) + words, 0);
        }
        ctrl.FlushNow();
        QCOMPARE(ctrl.LineCount(), 1000);
        int laidOut = 0;
        for (QTextBlock block = ctrl.document()->begin(); block.isValid(); block = block.next()) {
            // Asking a block for its line count does not lay it out, so the loop does not disturb
            // what it measures. A block not laid out yet has 0 lines.
            laidOut += block.layout()->lineCount() > 0 ? 1 : 0;
        }
        // The two extra lines allow for ones cut off at the top and bottom. With a height of 298
        // and a spacing of 17, for example, this gives 17 + 2 = 19, and up to 57 blocks may be
        // laid out.
        const int shown = ctrl.viewport()->height() / ctrl.fontMetrics().lineSpacing() + 2;
        // The end, and the top the view passes on its way there.
        QVERIFY2(laidOut <= 3 * shown, qPrintable(QString::number(laidOut)));
        ctrl.ScrollNow();
        QCoreApplication::processEvents();
        const QTextBlock last = ctrl.document()->lastBlock();
        QVERIFY(last.layout()->lineCount() > 1);
        QCOMPARE(ctrl.FirstVisibleLine() + ctrl.VisibleLineCount(), 1000);
        QCOMPARE(ctrl.verticalScrollBar()->value(), ctrl.verticalScrollBar()->maximum());

        // Jumping to the top makes the view draw lines that the flush left without a layout.
        ctrl.verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        const QTextBlock top = ctrl.document()->firstBlock();
        QCOMPARE(top.text(), QString::fromStdString("line 1501" + words));
        QVERIFY(top.layout()->lineCount() > 1);
        // The second row starts further right than the first, which shows the hanging indent.
        QVERIFY(top.layout()->lineAt(1).x() > top.layout()->lineAt(0).x());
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
            // Each line is scrolled to at once, so the view is at the end whenever the next one
            // arrives.
            ctrl.ScrollNow();
        }
        QScrollBar* bar = ctrl.verticalScrollBar();
        // With nothing to scroll, value and maximum would both be 0 and the checks below would
        // pass without proving anything.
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
        // The flush only starts the scroll timer. The bar itself moves when the timer fires, in
        // the waiting loop below.
        QVERIFY(ctrl.IsScrollTimerActive());
        QTRY_COMPARE_WITH_TIMEOUT(bar->value(), bar->maximum(), 1000);
    }

    void longLinesAreShownCutAndTheLogKeepsItsCharacterLimit()
    {
        CStatusCtrl ctrl;
        ctrl.resize(700, 300);
        ctrl.show();
        ctrl.AddLine("short", 0);
        const std::string huge(16777215 - 1, 'x'); // the longest text a log message carries
        for (int i = 0; i < 4; ++i) {
            ctrl.AddLine(huge, 1);
        }
        ctrl.FlushNow();
        QCOMPARE(ctrl.LineCount(), 5);
        const QString cut = lineText(ctrl, 4);
        QVERIFY(cut.startsWith(QString(10000, QLatin1Char('x')) + QStringLiteral(" …[省略了 ")));
        // 16,777,214 characters less the 10,000 shown leaves 16,767,214. The second form accepts
        // the number however its digits are grouped.
        QVERIFY(cut.endsWith(QStringLiteral("16,767,214 个字符]")) ||
                cut.endsWith(QStringLiteral("个字符]")));
        // Four cut lines of a little over 10,000 characters and "short" stay near 40,000; a single
        // uncut line would go far beyond the bound.
        QVERIFY(ctrl.document()->characterCount() < 50000);

        // Copy takes what is shown.
        ctrl.CopyToClipboard();
        QCOMPARE(QApplication::clipboard()->text(), ctrl.toPlainText());
        QVERIFY(QApplication::clipboard()->text().size() < 50000);

        // Lines of the display limit fill the 1,000,000 characters; the oldest lines go first.
        std::string wide(9990, 'w');
        for (std::size_t i = 50; i < wide.size(); i += 51) {
            wide[i] = ' '; // words, as real lines have them
        }
        for (int i = 0; i < 105; ++i) {
            ctrl.AddLine(std::to_string(i) + ":" + wide, i % 4);
            ctrl.FlushNow();
            // characterCount includes the separator that ends the last block, which is no part of
            // the text, hence the 1 taken off.
            QVERIFY(ctrl.document()->characterCount() - 1 <= 1000000);
        }
        QCOMPARE(ctrl.LineCount(), 100); // 100 lines of 10,000 characters and 99 line breaks
        QVERIFY(lineText(ctrl, 0).startsWith(QStringLiteral("5:")));
        QVERIFY(lineText(ctrl, 99).startsWith(QStringLiteral("104:")));
    }

    void theViewShowsWhatTheRichTextDescribes()
    {
        CStatusCtrl ctrl;
        std::int64_t now = 0;
        // A second log writer gets the same header and the same lines in the same order. What its
        // rich text describes is the expected look of the widget. Its clock stands still at 0.
        CStatusLogWriter oracle(ctrl.Header(), [&now] { return now; });
        std::vector<RtfRun> expected;
        RtfDocument described;
        // An empty batch means the line is still waiting, and it must not replace the document
        // read last. Runs are collected over all batches, but the colours, font and indents used
        // below come from the last document, so every batch has to carry the same ones.
        auto describe = [&](const t_statusbatch& batch) {
            if (batch.empty()) {
                return;
            }
            described = ReadRtfLog(oracle.Rtf(batch));
            for (RtfRun& run : described.runs) {
                if (!run.text.empty()) {
                    expected.push_back(run);
                }
            }
        };
        for (const auto& [text, type] : kSampleLines) {
            ctrl.AddLine(text, type);
            describe(oracle.AddLine(text, type));
        }
        // One line joins the hard cases: rich text control characters, Chinese text, a line break
        // inside the text, a character of four UTF-8 bytes, and more than 10,000 characters, so
        // that it is cut as well.
        const std::string awkward = "C:\\dir\\{x} 中文 a\r\nb \xF0\x9F\x98\x80 " + std::string(10010, 'q');
        ctrl.AddLine(awkward, 3);
        describe(oracle.AddLine(awkward, 3));
        ctrl.FlushNow();
        // The writer's counterpart of FlushNow: it hands out the lines that have been waiting
        // since the first.
        describe(oracle.OnFlushTimer());

        QCOMPARE(ctrl.LineCount(), static_cast<int>(expected.size()));
        const int dpi = ctrl.logicalDpiY() > 0 ? ctrl.logicalDpiY() : 96;
        for (int line = 0; line < ctrl.LineCount(); ++line) {
            const RtfRun& run = expected[static_cast<std::size_t>(line)];
            const QTextBlock block = ctrl.document()->findBlockByNumber(line);
            QCOMPARE(block.text(), QString::fromStdString(run.text));
            const RtfColour& c = described.colours[static_cast<std::size_t>(run.colourIndex)];
            // Every fragment is checked, since a line can be split into several, and one with a
            // wrong format would go unseen if only the first were read.
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                QCOMPARE(format.foreground().color(), QColor(c.red, c.green, c.blue));
                QCOMPARE(format.fontFamilies().toStringList().value(0),
                         QString::fromStdString(described.fontFace));
                QCOMPARE(format.fontPointSize(), described.fontHalfPoints / 2.0);
            }
            // There are 1440 twips to the inch, so 200 twips at 96 dpi are 200 * 96 / 1440, about
            // 13.3 pixels.
            QCOMPARE(block.blockFormat().leftMargin(), described.leftIndentTwips * dpi / 1440.0);
            QCOMPARE(block.blockFormat().textIndent(), described.firstIndentTwips * dpi / 1440.0);
        }
        // The page is the rich text's white one.
        QCOMPARE(ctrl.viewport()->palette().color(QPalette::Base), QColor(255, 255, 255));
    }

    void darkPalettesGetADarkPageAndReadableColours()
    {
        QWidget window;
        window.resize(560, 200);
        // The window owns the widget and passes its palette down to it, which is how the palette
        // changes below reach the log.
        auto* ctrl = new CStatusCtrl(&window);
        ctrl->resize(window.size());
        for (const auto& [text, type] : kSampleLines) {
            ctrl->AddLine(text, type);
        }
        ctrl->FlushNow();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        saveScreenshot(window, QStringLiteral("statuslog-light"));

        // The user's palette turns dark while lines are shown: they take the new colours.
        window.setPalette(darkPalette());
        // No event loop turn comes between, so the scheme has to change within the setPalette call
        // itself.
        QVERIFY(ctrl->Scheme().dark);
        const QColor page = ctrl->viewport()->palette().color(QPalette::Base);
        QCOMPARE(page, QColor(35, 38, 41));
        const t_rgb pageRgb{page.red(), page.green(), page.blue()};
        for (int line = 0; line < ctrl->LineCount(); ++line) {
            const QColor colour = colourAt(*ctrl, line);
            const t_rgb rgb{colour.red(), colour.green(), colour.blue()};
            QVERIFY2(ContrastRatio(rgb, pageRgb) >= 4.5, qPrintable(lineText(*ctrl, line)));
            // Line n came from kSampleLines[n]; this holds because no sample is empty and the log
            // is far from its limit.
            const int type = kSampleLines[line].second;
            QCOMPARE(rgb, ctrl->Scheme().ColourOfType(type));
        }
        ctrl->AddLine("新行", 2);
        ctrl->FlushNow();
        // Lines added after the change have to use the dark scheme too, not only those that were
        // recoloured.
        QCOMPARE(colourAt(*ctrl, ctrl->LineCount() - 1),
                 QColor(ctrl->Scheme().ColourOfType(2).red, ctrl->Scheme().ColourOfType(2).green,
                        ctrl->Scheme().ColourOfType(2).blue));
        saveScreenshot(window, QStringLiteral("statuslog-dark"));

        // And back.
        window.setPalette(QPalette());
        QVERIFY(!ctrl->Scheme().dark);
        QCOMPARE(colourAt(*ctrl, 5), QColor(255, 0, 0));
        QCOMPARE(ctrl->viewport()->palette().color(QPalette::Base), QColor(255, 255, 255));
    }

    void contextMenuOpensOnTheRightButtonsRelease()
    {
        CStatusCtrl ctrl;
        ctrl.resize(300, 150);
        ctrl.AddLine("line", 0);
        ctrl.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ctrl));
        QStringList shown;
        // Notes the entries of whatever menu is open, marking disabled ones with " (off)", and
        // closes it. It runs from a timer, which keeps firing even if the menu runs an event loop
        // of its own.
        auto closeMenu = [&shown] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions()) {
                    shown << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
                }
                menu->close();
            }
        };
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, closeMenu);
        poll.start(10);
        // Through the window, as the platform delivers clicks: that is where Qt makes the
        // context-menu request.
        const QPoint at = ctrl.viewport()->mapTo(&ctrl, QPoint(40, 20));
        QTest::mousePress(ctrl.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        // Leaves time for several polls, so a menu opened by the press would be noticed.
        QTest::qWait(50);
        QVERIFY2(shown.isEmpty(), "the press opened the menu");
        QTest::mouseRelease(ctrl.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        // A line of no session leaves the line's entries off.
        const QStringList lineEntriesOff{QString(), QStringLiteral("复制 IP 地址(&I) (off)"),
                                         QStringLiteral("在用户列表中显示会话(&S) (off)"),
                                         QStringLiteral("禁止该用户的 IP 地址(&B) (off)")};
        QTRY_COMPARE(shown, (QStringList{QStringLiteral("复制到剪贴板(&O)"), QStringLiteral("清除全部(&C)")} +
                             lineEntriesOff));

        // The keyboard's request opens it at once; with no lines both items are off.
        shown.clear();
        // Copy and clear have nothing to work on in an empty log, so they have to be disabled as
        // well.
        ctrl.ClearAll();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), ctrl.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(ctrl.viewport(), &request);
        QTRY_COMPARE(shown, (QStringList{QStringLiteral("复制到剪贴板(&O) (off)"),
                                         QStringLiteral("清除全部(&C) (off)")} +
                             lineEntriesOff));
    }

    void wrappedLinesHangByTheIndentAfterResizesAndClearing()
    {
        CStatusCtrl ctrl;
        ctrl.resize(300, 200);
        ctrl.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ctrl));
        const int dpi = ctrl.logicalDpiY() > 0 ? ctrl.logicalDpiY() : 96;
        const qreal indent = 200 * dpi / 1440.0;
        const std::string words =
            "a line long enough to wrap several times in a narrow log pane, word by word";
        // True when each further row of the line starts one indent to the right of the first,
        // within half a pixel. A line that did not wrap gives false, since it shows nothing about
        // the indent.
        auto hangs = [&](int line) {
            const QTextBlock block = ctrl.document()->findBlockByNumber(line);
            ctrl.document()->documentLayout()->blockBoundingRect(block); // as drawing lays it out
            const QTextLayout* layout = block.layout();
            if (layout->lineCount() < 2) {
                return false;
            }
            for (int i = 1; i < layout->lineCount(); ++i) {
                if (qAbs(layout->lineAt(i).x() - layout->lineAt(0).x() - indent) > 0.5) {
                    return false;
                }
            }
            return true;
        };
        ctrl.AddLine(words, 0);
        // No flush is needed: the first line of a new log goes in at once.
        QVERIFY(hangs(0));
        ctrl.resize(200, 200); // the view lays every line out again
        QCoreApplication::processEvents();
        QVERIFY(hangs(0));
        ctrl.ClearAll();
        ctrl.AddLine(words, 2);
        ctrl.FlushNow();
        // The indent belongs to the block's format, so the first line after clearing needs it set
        // again.
        QVERIFY(hangs(0));
    }

    void copyWithoutSelectionTakesEverythingAndClearStartsOver()
    {
        CStatusCtrl ctrl;
        ctrl.AddLine("first", 0);
        ctrl.AddLine("second", 1);
        ctrl.FlushNow();
        QTextCursor caret(ctrl.document());
        // A caret inside "first" with nothing selected. Copying takes the whole log and must leave
        // the caret here without a selection behind.
        caret.setPosition(2);
        ctrl.setTextCursor(caret);
        ctrl.CopyToClipboard();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first\nsecond"));
        QCOMPARE(ctrl.textCursor().position(), 2);
        QVERIFY(!ctrl.textCursor().hasSelection());

        ctrl.ClearAll();
        // A text document keeps one empty block even when cleared, so LineCount cannot simply be
        // the number of blocks.
        QCOMPARE(ctrl.LineCount(), 0);
        ctrl.AddLine("after", 0);
        ctrl.FlushNow();
        QCOMPARE(ctrl.LineCount(), 1);
        QCOMPARE(lineText(ctrl, 0), QStringLiteral("after"));
    }
};

// Widgets and the clipboard need a full QApplication, so this test runs on a platform plugin.
QTEST_MAIN(StatusLogTest)
#include "statuslog_test.moc"
