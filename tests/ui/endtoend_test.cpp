// The real window against the server stand-in on a loopback port: it logs on, lists sessions,
// reconnects after the stand-in restarts, and leaves screenshots in the build folder.
#include "app/MainWindow.h"
#include "local/Options.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/QtLoopHost.h"
#include "session/MainFrame.h"
#include "session/ui/ConnectDialogWindow.h"
#include "views/ui/StatusCtrl.h"
#include "views/ui/StatusView.h"
#include "views/ui/SystemTray.h"
#include "views/ui/UsersView.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// The stand-in as a child process on a port of its own.
class Standin
{
public:
    // Starts the child and learns its port from what it prints, so a caller can pass 0 and ask
    // port() afterwards. False when the process does not start or no port can be read.
    bool Start(const QString& dir, int port)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        // The password and state files lie in the caller's folder, so a second Start with the same
        // folder works on the same files. The fixed seed is passed on every start.
        m_process.start(QStringLiteral(QUARROW_STANDIN_PATH),
                        {"--port", QString::number(port), "--password-file", dir + "/password",
                         "--state-file", dir + "/state", "--sessions-per-second", "20", "--max-sessions", "8",
                         "--session-seconds", "30", "--log-lines-per-second", "20", "--progress-interval-ms",
                         "200", "--seed", "7", "--quiet"});
        if (!m_process.waitForStarted(5000)) {
            return false;
        }
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        // Output may arrive in pieces, so it is gathered until a line end is there or ten seconds
        // have passed; reading earlier could catch half a number.
        while (!out.contains('\n') && timer.elapsed() < 10000) {
            m_process.waitForReadyRead(200);
            out += m_process.readAllStandardOutput();
        }
        // The digits behind the last colon are the port: a line ending in :4711 gives 4711.
        // Without a colon or a number the result is 0, which counts as failure.
        const int at = out.lastIndexOf(':');
        m_port = at > 0 ? out.mid(at + 1).trimmed().toInt() : 0;
        return m_port > 0;
    }
    void Stop()
    {
        m_process.kill();
        // Waits until the process is really gone, so that the port can be taken again by the next
        // Start.
        m_process.waitForFinished(5000);
    }
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

// A failed QVERIFY in here marks the test as failed but returns from this helper only; the caller
// carries on.
void save(QWidget& widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(dir);
    QVERIFY(widget.grab().save(dir + "/" + name + ".png"));
}

} // namespace

// The first test goes through one long session in which each step builds on the one before. The
// second opens the connect dialog alone and needs no server.
class EndToEndTest : public QObject
{
    Q_OBJECT
private slots:
    void logsOnListsSessionsAndReconnects()
    {
        QTemporaryDir dir;
        QFile password(dir.path() + "/password");
        QVERIFY(password.open(QIODevice::WriteOnly));
        password.write("e2e-secret\n");
        password.close();
        Standin standin;
        QVERIFY(standin.Start(dir.path(), 0));

        auto options = std::make_unique<COptions>((dir.path() + "/interface.xml").toStdString(),
                                                  (dir.path() + "/interface.key").toStdString());
        options->SetOptionText(COptions::LastServerAddress, "127.0.0.1");
        options->SetOptionNumber(COptions::LastServerPort, standin.port());
        options->SetOptionText(COptions::LastServerPassword, "e2e-secret");
        // The address, port and password are filled in and marked for use, so Start can log on
        // without anyone answering the connect dialog.
        options->SetOptionNumber(COptions::AlwaysUseLastServer, 1);

        // Declared before the window, so it is destroyed after it.
        QtLoopHost host;
        MainWindow window(std::move(options));
        window.resize(1000, 640);
        window.show();
        window.Start();
        CMainFrame& frame = window.frame();
        // The QTRY macros keep the event loop running while they wait; a plain check would block
        // the network traffic it is waiting for.
        QTRY_VERIFY_WITH_TIMEOUT(frame.IsLoggedOn(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(window.usersView()->model()->rowCount() >= 3, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(window.statusView()->ctrl()->LineCount() >= 10, 10000);
        QVERIFY(window.action("settings")->isEnabled());
        QVERIFY(window.action("activate")->isChecked());
        QVERIFY(window.statusView()->ctrl()->toPlainText().contains(
            QStringLiteral("Quarrow Server v0.9.33 beta")));
        QTest::qWait(4000); // logins, progress and speeds fill in
        save(window, "main-window");

        // Each exchange opens its dialog; settings go back with OK, the account dialogs are cancelled.
        struct Exchange
        {
            const char* action;
            const char* screenshot;
            bool accept;
            // Text expected in the status log once the exchange is done, or null when no line is
            // to be looked for.
            const char* resultLine;
        };
        const Exchange exchanges[] = {{"settings", "settings-dialog", true, "成功发送设置"},
                                      {"users", "users-dialog", true, "成功发送帐户设置"},
                                      {"groups", "groups-dialog", false, nullptr}};
        for (const Exchange& exchange : exchanges) {
            bool seen = false;
            // Polls from the dialog's own modal loop: a handler that waited here would sit below it.
            QTimer poll;
            poll.setInterval(50);
            // Captures by reference are sound here: the timer is destroyed at the end of each
            // round, before the variables it uses.
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                // The timer keeps running, so the next tick looks again until a dialog is up.
                if (dialog == nullptr || !dialog->isVisible()) {
                    return;
                }
                // Stopped first, so that no further tick can act on the same dialog.
                poll.stop();
                save(*dialog, exchange.screenshot);
                seen = true;
                exchange.accept ? dialog->accept() : dialog->reject();
            });
            poll.start();
            window.action(exchange.action)->trigger();
            // Waits for the dialog instead of expecting it at once, as it may open only after
            // trigger has returned.
            QTRY_VERIFY_WITH_TIMEOUT(seen, 15000);
            // The next exchange must not begin while the frame still has a dialog pending.
            QTRY_COMPARE_WITH_TIMEOUT(frame.PendingDialog(), 0, 10000);
            if (exchange.resultLine != nullptr) {
                QTRY_VERIFY_WITH_TIMEOUT(window.statusView()->ctrl()->toPlainText().contains(
                                             QString::fromUtf8(exchange.resultLine)),
                                         10000);
            }
        }

        QMenu* trayMenu = window.findChild<QMenu*>("trayMenu");
        QVERIFY(trayMenu != nullptr);
        // The menu has never been opened, so it needs a size of its own before it can be grabbed.
        trayMenu->adjustSize();
        save(*trayMenu, "tray-menu");

        // The stand-in goes away and comes back on the same port: the window reconnects.
        const int port = standin.port();
        standin.Stop();
        QTRY_VERIFY_WITH_TIMEOUT(!frame.IsLoggedOn(), 10000);
        // The commands follow once the closed notice has been handled.
        QTRY_VERIFY_WITH_TIMEOUT(!window.action("settings")->isEnabled(), 5000);
        // The old port is passed in place of 0, because the window goes on trying the address it
        // knows.
        QVERIFY(standin.Start(dir.path(), port));
        // Allows twice the time of the first logon, since the window has to notice the server's
        // return by itself.
        QTRY_VERIFY_WITH_TIMEOUT(frame.IsLoggedOn(), 20000);
        QVERIFY(
            window.statusView()->ctrl()->toPlainText().contains(QStringLiteral("正在重新连接到服务器...")));
        standin.Stop();
    }

    void connectDialogScreenshot()
    {
        QTemporaryDir dir;
        COptions options((dir.path() + "/i.xml").toStdString(), (dir.path() + "/i.key").toStdString());
        CConnectDialog dialog(options);
        // Works on the dialog object by reference, so that object is declared first and outlives
        // the window.
        ConnectDialogWindow window(dialog);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        save(window, "connect-dialog");
    }
};

QTEST_MAIN(EndToEndTest)
#include "endtoend_test.moc"
