// What a quit signal does inside the program: dialogs, questions and menus close as by Cancel,
// innermost first, and the window is closed only once their loops have returned. A second
// signal ends the process at once.
#include "app/QuitOnSignal.h"
#include "platform/qt/MessageBoxes.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `then` once `ready` holds, polling from whatever loop is innermost.
void when(const std::function<bool()>& ready, const std::function<void()>& then)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    // ready and then are captured by copy because when() returns long before the timer first
    // fires.
    QObject::connect(timer, &QTimer::timeout, [timer, ready, then] {
        if (ready()) {
            // Stopped before then() runs, since then() may open a nested loop, as ask->click()
            // does, and a running timer would fire again in there. Deletion is deferred because
            // the timer is still emitting its signal.
            timer->stop();
            timer->deleteLater();
            then();
        }
    });
    timer->start();
}

// Looks only at the active modal widget, so an outer dialog no longer counts once a question is
// open above it.
bool modalShown(const char* name)
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal->isVisible() && modal->objectName() == QLatin1String(name);
}

// A dialog that will not close while it is busy, as the certificate dialog is while it makes a key.
class BusyDialog : public QDialog
{
public:
    bool busy = true;
    // While busy is true the request is dropped and the dialog's loop runs on, so one attempt to
    // close it is not enough.
    void reject() override
    {
        if (!busy) {
            QDialog::reject();
        }
    }
};

} // namespace

// The callback given to QuitOnSignal stands in for closing the window. BeginQuit() is called from
// polling timers, because exec() blocks the test and only code run by the innermost loop can act
// meanwhile.
class QuitOnSignalTest : public QObject
{
    Q_OBJECT
private slots:
    void nestedDialogsCloseAsCancelledBeforeTheWindow()
    {
        std::vector<QString> events;
        QuitOnSignal quit([&] { events.push_back("window closed"); });
        QDialog outer;
        outer.setObjectName("outer");
        auto* ask = new QPushButton("ask", &outer);
        // The question opens inside the click handler, so its loop nests in outer.exec(). Each
        // event is pushed after its loop has returned, which makes the order in events the order
        // of unwinding.
        connect(ask, &QPushButton::clicked, &outer, [&] {
            const bool yes =
                messageboxes::AskYesNo(&outer, QStringLiteral("你真的想要断开选定用户的连接吗?"));
            events.push_back(yes ? "question: yes" : "question: no");
        });
        // Both polls are set up before exec() blocks: the first opens the question from the outer
        // loop, the second quits once a message box is on top.
        when([] { return modalShown("outer"); }, [ask] { ask->click(); });
        when([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
             [&] { quit.BeginQuit(); });
        const int result = outer.exec();
        events.push_back(result == QDialog::Accepted ? "outer: OK" : "outer: cancelled");
        QTRY_COMPARE(events.size(), std::size_t(3));
        QCOMPARE(events, (std::vector<QString>{"question: no", "outer: cancelled", "window closed"}));
    }

    void anOpenMenuIsClosedToo()
    {
        bool closed = false;
        QuitOnSignal quit([&] { closed = true; });
        QMenu menu;
        menu.addAction(QStringLiteral("断开该用户的连接(&K)"));
        when([&] { return menu.isVisible(); }, [&] { quit.BeginQuit(); });
        QAction* chosen = menu.exec(QPoint(10, 10));
        // exec() returns null when a menu closes without a choice.
        QVERIFY(chosen == nullptr);
        QTRY_VERIFY(closed);
    }

    void aDialogThatIsBusyClosesOnceItCan()
    {
        bool closed = false;
        QuitOnSignal quit([&] { closed = true; });
        BusyDialog dialog;
        dialog.setObjectName("busy");
        when([] { return modalShown("busy"); },
             [&] {
                 quit.BeginQuit();
                 // Quit is not requested again after busy is cleared, so the dialog must close
                 // through the earlier request alone.
                 QTimer::singleShot(100, [&] { dialog.busy = false; });
             });
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        // The bound is 10 ms under the delay, so slight timer inaccuracy passes while closing at
        // once would fail.
        QVERIFY(timer.elapsed() >= 90);
        QVERIFY2(!closed, "the window waits for the dialog's loop to return");
        QTRY_VERIFY(closed);
    }

    void aSecondSignalEndsAtOnce_data()
    {
        QTest::addColumn<int>("signo");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void aSecondSignalEndsAtOnce()
    {
        QFETCH(int, signo);
        // With one signal the child must survive and reach _exit(7); with two it must die before
        // getting there.
        for (int count : {1, 2}) {
            // The signals are raised in a forked child, so the process that ends is not the test
            // program.
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // No event loop runs here: only the second signal can end the child.
                QuitOnSignal quit([] {});
                for (int i = 0; i < count; ++i) {
                    std::raise(signo);
                }
                ::_exit(7);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            if (count == 1) {
                QVERIFY(WIFEXITED(status));
                QCOMPARE(WEXITSTATUS(status), 7);
            } else {
                // The child must be ended by the signal itself and not by an exit code, so that
                // its parent sees the real cause.
                QVERIFY(WIFSIGNALED(status));
                QCOMPARE(WTERMSIG(status), signo);
            }
        }
    }
};

QTEST_MAIN(QuitOnSignalTest)
#include "quitonsignal_test.moc"
