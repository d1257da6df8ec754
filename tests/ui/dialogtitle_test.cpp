// The main window keeps its title while a dialog of its is open, and the dialog belongs to it,
// on the platform the test runs on: offscreen, and under weston through Qt's wayland platform
// (tests/wayland/run-in-weston.sh).
#include "app/MainWindow.h"
#include "local/Options.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

class DialogTitleTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void titleStaysWhileADialogIsOpen()
    {
        MainWindow window(std::make_unique<COptions>((m_dir.path() + "/title.xml").toStdString(),
                                                     (m_dir.path() + "/title.key").toStdString()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString title = window.windowTitle();
        QVERIFY(!title.isEmpty());
        QCOMPARE(window.windowHandle()->title(), title);

        // What the window shows while the about box is up, read from inside its modal loop.
        bool seen = false;
        bool transient = false;
        QString during;
        QString duringOnScreen;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (box == nullptr || box->windowHandle() == nullptr || !box->windowHandle()->isExposed()) {
                return;
            }
            poll.stop();
            QTest::qWait(200); // a frame or two of the compositor's
            seen = true;
            during = window.windowTitle();
            duringOnScreen = window.windowHandle()->title();
            transient = box->windowHandle()->transientParent() == window.windowHandle();
            // Under weston: a picture of the screen, dialog open, for a person to look at.
            const QString shoot = qEnvironmentVariable("QUARROW_SCREENSHOT_COMMAND");
            if (!shoot.isEmpty()) {
                const QString dir = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
                QDir().mkpath(dir);
                QProcess shooter;
                shooter.setWorkingDirectory(dir);
                shooter.start(shoot, {});
                shooter.waitForFinished(10000);
            }
            box->accept();
        });
        poll.start();
        window.action("about")->trigger(); // runs the about box's own loop until it closes
        poll.stop();

        QVERIFY2(seen, "the about box did not show");
        QVERIFY(transient);
        QCOMPARE(during, title);
        QCOMPARE(duringOnScreen, title);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(window.windowTitle(), title);
        QCOMPARE(window.windowHandle()->title(), title);
    }
};

QTEST_MAIN(DialogTitleTest)
#include "dialogtitle_test.moc"
