// The log tools bar: find as you type in the log and in the older history, each filter, pause
// with the count of lines waiting, and saving what is shown in both forms.
#include "platform/qt/FileDialogs.h"
#include "views/ui/LogToolsBar.h"
#include "views/ui/StatusCtrl.h"
#include "views/ui/StatusView.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Feeds sample log lines into a CStatusView and checks what its log control then shows, finds,
// holds back or saves. Each test builds a view of its own, drives it mostly through child widgets
// looked up by object name, and reads the result back from the control's plain text or from a
// saved file. Added lines can wait for a timer, so the text is read after a flush. The number
// beside each sample is the line type that AddLine takes, and the expected counts in the tests
// depend on these five entries and their order.
const std::pair<std::string, int> kLines[] = {
    {"已连接，正在等待验证", 0},
    {"(000001) 12/20/26 10:15:00 - (not logged in) (198.51.100.2)> USER anna", 2},
    {"(000001) 12/20/26 10:15:00 - anna (198.51.100.2)> 230 Logged on", 3},
    {"(000002) 12/20/26 10:15:01 - bob (203.0.113.9)> 150 Opening data channel", 2},
    {"错误: 丢失与服务器的连接", 1},
};

QString shownText(CStatusView& view)
{
    // Without the flush, a line still waiting for the timer would be absent from the text and a
    // comparison would depend on timing.
    view.ctrl()->FlushNow();
    return view.ctrl()->toPlainText();
}

} // namespace

class LogToolsTest : public QObject
{
    Q_OBJECT
private:
    void fill(CStatusView& view)
    {
        for (const auto& [text, type] : kLines) {
            view.AddLine(text, type);
        }
        // Leaves nothing pending, which clearAllStaysCleared relies on when it counts the lines
        // added next.
        view.ctrl()->FlushNow();
    }

private slots:
    void findSelectsInTheLogAndReachesOlderLines()
    {
        CStatusView view;
        view.resize(900, 300);
        view.show();
        view.AddLine("very old line with needle", 0);
        // Enough newer lines to push the needle line out of the log's text, so that find has to
        // look for it in the older history.
        for (int i = 0; i < 1200; ++i) {
            view.AddLine("filler " + std::to_string(i), 0);
        }
        fill(view);
        view.OpenTools();
        auto* find = view.findChild<QLineEdit*>(QStringLiteral("logFind"));
        auto* message = view.findChild<QLabel*>(QStringLiteral("logFindMessage"));
        QVERIFY(find && message);
        // Asks the view for its own focus child, which works even if the window is not the active
        // one.
        QCOMPARE(view.focusWidget(), find);

        // No Return is pressed: typing alone must search. Case is ignored, and "(not logged in)"
        // matches as far as "logged " but not the whole phrase, so the selection must end on
        // "Logged on" in the log's own spelling.
        QTest::keyClicks(find, QStringLiteral("logged ON"));
        QCOMPARE(view.ctrl()->textCursor().selectedText(), QStringLiteral("Logged on"));
        QVERIFY(message->text().isEmpty());

        find->clear();
        QTest::keyClicks(find, QStringLiteral("needle"));
        // An older line has no place in the control where it could be selected, so its text is
        // given in the message instead.
        QVERIFY2(message->text().contains(QStringLiteral("较早的行: very old line with needle")),
                 qPrintable(message->text()));

        find->setText(QStringLiteral("nowhere at all"));
        QTest::keyClick(find, Qt::Key_Return);
        QVERIFY(message->text().startsWith(QStringLiteral("找不到")));
    }

    void filtersShowOnlyMatchingLines()
    {
        CStatusView view;
        fill(view);
        view.OpenTools();
        auto* session = view.findChild<QLineEdit*>(QStringLiteral("logSessionFilter"));
        auto* text = view.findChild<QLineEdit*>(QStringLiteral("logTextFilter"));
        auto* kinds = view.findChild<QToolButton*>(QStringLiteral("logKinds"));
        QVERIFY(session && text && kinds);

        session->setText(QStringLiteral("1"));
        // The filter compares the session number, not the whole line: bob's line has a 1 in its
        // time and address yet must go. One line break between two lines, plus one, gives 2.
        QCOMPARE(shownText(view).count(QLatin1Char('\n')) + 1, 2);
        session->setText(QStringLiteral("BOB"));
        // A name matches whatever its case, and the lines without a session, the first and last
        // samples, are hidden too.
        QVERIFY(shownText(view).startsWith(QStringLiteral("(000002)")));
        session->setText(QStringLiteral("198.51.100.2"));
        QCOMPARE(shownText(view).count(QStringLiteral("198.51.100.2")), 2);
        session->clear();

        text->setText(QStringLiteral("丢失"));
        QCOMPARE(shownText(view), QString::fromStdString(kLines[4].first));
        text->clear();

        const QList<QAction*> kindActions = kinds->menu()->actions();
        QCOMPARE(kindActions.size(), 5);
        // Entry 2 switches lines of type 2. Samples 1 and 3 disappear, and of those with a session
        // number sample 2, of type 3, remains, hence the count of 1.
        kindActions[2]->setChecked(false); // no navy lines
        QCOMPARE(shownText(view).count(QStringLiteral("(00000")), 1);
        // A line of a hidden kind is still kept when it arrives: it stays out of the text now and
        // must appear once the kind is checked again.
        view.AddLine("(000003) 12/20/26 10:16:00 - carl (192.0.2.1)> a new navy line", 2);
        view.AddLine("a new information line", 0);
        QVERIFY(!shownText(view).contains(QStringLiteral("new navy")));
        QVERIFY(shownText(view).contains(QStringLiteral("a new information line")));
        kindActions[2]->setChecked(true);
        QVERIFY(shownText(view).contains(QStringLiteral("new navy")));
    }

    void pauseHoldsLinesBackAndCountsThem()
    {
        CStatusView view;
        fill(view);
        view.OpenTools();
        auto* pause = view.findChild<QToolButton*>(QStringLiteral("logPause"));
        auto* waiting = view.findChild<QLabel*>(QStringLiteral("logWaiting"));
        pause->click();
        QVERIFY(view.tools().Paused());
        view.AddLine("while paused 1", 0);
        view.AddLine("while paused 2", 1);
        QCOMPARE(waiting->text(), QStringLiteral("2 行等待"));
        // shownText flushes first, so the lines are missing because of the pause and not because
        // the timer has yet to run.
        QVERIFY(!shownText(view).contains(QStringLiteral("while paused")));
        pause->click();
        // Resuming adds the held lines at the end in the order they came, and the count is
        // emptied.
        QVERIFY(shownText(view).endsWith(QStringLiteral("while paused 1\nwhile paused 2")));
        QVERIFY(waiting->text().isEmpty());
    }

    void savesWhatIsShownInBothForms()
    {
        QTemporaryDir dir;
        CStatusView view;
        fill(view);
        // The filter applies although the tools were not opened; findChild reaches the field
        // either way.
        view.findChild<QLineEdit*>(QStringLiteral("logTextFilter"))->setText(QStringLiteral("anna"));

        // The answer has to be set before SaveShown, which takes it in place of asking for a file
        // name.
        filedialogs::SetNextAnswer(dir.filePath(QStringLiteral("log.txt")));
        view.SaveShown(false);
        QFile plain(dir.filePath(QStringLiteral("log.txt")));
        QVERIFY(plain.open(QIODevice::ReadOnly));
        // Samples 1 and 2 contain "anna". The file is UTF-8, with a line feed after every line
        // including the last.
        QCOMPARE(QString::fromUtf8(plain.readAll()),
                 QString::fromStdString(kLines[1].first + "\n" + kLines[2].first + "\n"));

        view.findChild<QLineEdit*>(QStringLiteral("logTextFilter"))->clear();
        filedialogs::SetNextAnswer(dir.filePath(QStringLiteral("log.rtf")));
        view.SaveShown(true);
        QFile rich(dir.filePath(QStringLiteral("log.rtf")));
        QVERIFY(rich.open(QIODevice::ReadOnly));
        const QByteArray rtf = rich.readAll();
        QVERIFY(rtf.startsWith("{\\rtf1"));
        // 0x9519 is 38169, above the signed limit of 32767, so 65536 is subtracted and -27367 is
        // written. The question mark is what a reader without Unicode shows.
        QVERIFY(rtf.contains("\\u-27367?")); // 错 U+9519, as RTF's signed 16 bits
        QVERIFY(rtf.contains("\\cf5 "));     // the error line in red
    }

    // "Clear all" from the log's menu clears what every later view, filter, find and save shows;
    // a line still on its way to the log when it was cleared stays, as the log shows it.
    void clearAllStaysCleared()
    {
        QTemporaryDir dir;
        CStatusView view;
        view.resize(900, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        fill(view);
        view.AddLine("on its way 1", 0); // the first after a flush goes out at once
        view.AddLine("on its way 2", 0); // this one waits for the flush timer
        QCOMPARE(view.ctrl()->PendingLines(), std::size_t{1});
        // The context menu keeps sendEvent below from returning while it is open, so the click is
        // queued beforehand and runs inside the menu's own event loop.
        QTimer::singleShot(0, &view, [] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions()) {
                    if (action->text() == QStringLiteral("清除全部(&C)")) {
                        action->trigger();
                    }
                }
                // Closing the menu lets sendEvent return; without it the test would hang if the
                // entry were not found.
                menu->close();
            }
        });
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(20, 20),
                                  view.ctrl()->viewport()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(view.ctrl()->viewport(), &request);
        QCOMPARE(shownText(view), QStringLiteral("on its way 2"));

        auto* text = view.findChild<QLineEdit*>(QStringLiteral("logTextFilter"));
        // Changing the filter builds the text anew from the kept lines, so anna's lines would come
        // back here if clearing had emptied the control alone.
        text->setText(QStringLiteral("anna"));
        QCOMPARE(shownText(view), QString());
        text->clear();
        QCOMPARE(shownText(view), QStringLiteral("on its way 2"));
        QVERIFY(view.Find(QStringLiteral("anna"), true).startsWith(QStringLiteral("找不到")));
        filedialogs::SetNextAnswer(dir.filePath(QStringLiteral("log.txt")));
        view.SaveShown(false);
        QFile saved(dir.filePath(QStringLiteral("log.txt")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()), QStringLiteral("on its way 2\n"));

        // Lines held back by a pause are cleared too.
        auto* pause = view.findChild<QToolButton*>(QStringLiteral("logPause"));
        pause->click();
        view.AddLine("while paused", 0);
        view.ClearAll();
        pause->click();
        QCOMPARE(shownText(view), QString());
        // Clearing during a pause must not leave the log stopped: a new line still arrives after
        // resuming.
        view.AddLine("after", 0);
        QCOMPARE(shownText(view), QStringLiteral("after"));
    }

    void screenshot()
    {
        CStatusView view;
        view.resize(1000, 260);
        fill(view);
        view.OpenTools();
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::keyClicks(view.findChild<QLineEdit*>(QStringLiteral("logFind")), QStringLiteral("anna"));
        const QString out = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
        // Saving an image does not create missing directories, so the path is made first.
        QDir().mkpath(out);
        QVERIFY(view.grab().save(out + QStringLiteral("/logtools.png")));
    }
};

QTEST_MAIN(LogToolsTest)
#include "logtools_test.moc"
