// The real program under a virtual X display with a window manager, connected to three stand-ins at
// once (opened at start from its settings file): each tab's title follows its own server, a kick
// on one tab reaches only its server, a killed stand-in makes only its own tab reconnect, and the
// program still ends within a second of SIGTERM with a dialog open in one of its tabs.
#include "desktop/DesktopSession.h"
#include "desktop/VirtualDisplay.h"
#include "standin/StandinProcess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr int kEndWithinMs = 3000; // the leak check at the end takes about half a second alone
#else
constexpr int kEndWithinMs = 1000;
#endif

std::vector<std::string> standinArgs(int sessions, const QString& passwordFile)
{
    return {"--no-state-file",        "--idle-sessions",
            "--sessions-per-second",  "200",
            "--session-seconds",      "3600",
            "--max-sessions",         std::to_string(sessions),
            "--log-lines-per-second", "2",
            "--password-file",        passwordFile.toStdString()};
}

} // namespace

class MultiServerTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QProcess m_xvfb;
    QProcess m_windowManager;
    QString m_display;

    QProcessEnvironment displayEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("WAYLAND_DISPLAY");
        env.insert(kSessionBusVariable, QString::fromStdString(SessionBusForProgram()));
        env.insert("LSAN_OPTIONS", "suppressions=" + m_dir.path() + "/lsan.supp");
        return env;
    }

    QString run(const QString& program, const QStringList& args)
    {
        QProcess tool;
        tool.setProcessEnvironment(displayEnvironment());
        tool.start(program, args);
        tool.waitForFinished(15000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    QString windowName(const QString& window) { return run("xdotool", {"getwindowname", window}); }

    bool waitForTitle(const QString& window, const QString& title, int timeoutMs = 15000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            if (windowName(window) == title) {
                return true;
            }
            QTest::qWait(100);
        }
        qWarning() << "title" << windowName(window) << "wanted" << title;
        return false;
    }

    void keys(const QString& window, const QStringList& pressed)
    {
        run("xdotool", {"windowactivate", "--sync", window});
        run("xdotool", QStringList{"key", "--clearmodifiers"} + pressed);
    }

    // The session IDs the stand-in has, through the shell tool.
    QStringList sessionIds(int port)
    {
        const QString out = run(QStringLiteral(QUARROW_ADMIN_PATH),
                                {"--port", QString::number(port), "--password-file",
                                 m_dir.path() + "/password", "-q", "--no-color", "sessions"});
        QStringList ids;
        const QRegularExpression id(QStringLiteral("^\\s*(\\d{6})\\b"), QRegularExpression::MultilineOption);
        for (auto match = id.globalMatch(out); match.hasNext();) {
            ids << match.next().captured(1);
        }
        return ids;
    }

private slots:
    void initTestCase()
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool"}) {
            QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
                     qPrintable(QString("%1 is needed: scripts/install-deps.sh").arg(tool)));
        }
        m_display = StartVirtualDisplay(m_xvfb);
        QVERIFY2(!m_display.isEmpty(), "Xvfb gave no display");
        m_windowManager.setProcessEnvironment(displayEnvironment());
        m_windowManager.start("openbox", {});
        QVERIFY(m_windowManager.waitForStarted(5000));
        QFile suppressions(m_dir.path() + "/lsan.supp");
        QVERIFY(suppressions.open(QIODevice::WriteOnly));
        suppressions.write("leak:libdbus-1.so\n");
        suppressions.close();
        QFile password(m_dir.path() + "/password");
        QVERIFY(password.open(QIODevice::WriteOnly));
        password.write("multi-secret\n");
    }

    void cleanupTestCase()
    {
        m_windowManager.terminate();
        m_windowManager.waitForFinished(5000);
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
    }

    void threeServersInOneWindow()
    {
        const QString passwordFile = m_dir.path() + "/password";
        StandinProcess own, two, three;
        QVERIFY2(own.Start(standinArgs(2, passwordFile)), own.StartError().c_str());
        QVERIFY2(two.Start(standinArgs(3, passwordFile)), two.StartError().c_str());
        QVERIFY2(three.Start(standinArgs(4, passwordFile)), three.StartError().c_str());
        // The window's own server from the settings items, the other two opened at start in the
        // order of their places (see servertabs_test.cpp for the form).
        QFile settings(m_dir.path() + "/interface.xml");
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(
            QStringLiteral("<QuarrowServer><Settings>"
                           "<Item name=\"Last Server Address\" type=\"string\">127.0.0.1</Item>"
                           "<Item name=\"Last Server Port\" type=\"numeric\">%1</Item>"
                           "<Item name=\"Last Server Password\" type=\"string\">multi-secret</Item>"
                           "<Item name=\"Always use last server\" type=\"numeric\">1</Item>"
                           "</Settings><Servers>"
                           "<Server name=\"three\" address=\"127.0.0.1\" port=\"%3\" start=\"2\">"
                           "multi-secret</Server>"
                           "<Server name=\"two\" address=\"127.0.0.1\" port=\"%2\" start=\"1\">"
                           "multi-secret</Server>"
                           "</Servers></QuarrowServer>")
                .arg(own.Port())
                .arg(two.Port())
                .arg(three.Port())
                .toUtf8());
        settings.close();

        QProcess program;
        QProcessEnvironment env = displayEnvironment();
        env.insert("QUARROW_INTERFACE_SETTINGS", settings.fileName());
        env.insert("QUARROW_INTERFACE_KEY", m_dir.path() + "/interface.key");
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(QUARROW_INTERFACE_PATH), {});
        QVERIFY(program.waitForStarted(5000));

        const QString ownTitle = QStringLiteral("Quarrow server - 127.0.0.1:%1 - 在线").arg(own.Port());
        const QString twoTitle = QStringLiteral("Quarrow server - two (127.0.0.1:%1) - 在线").arg(two.Port());
        const QString threeTitle =
            QStringLiteral("Quarrow server - three (127.0.0.1:%1) - %2").arg(three.Port());
        QString window;
        QElapsedTimer timer;
        timer.start();
        while (window.isEmpty() && timer.elapsed() < 30000) {
            window =
                run("xdotool", {"search", "--onlyvisible", "--name", "^Quarrow server"}).section('\n', 0, 0);
            QTest::qWait(100);
        }
        QVERIFY2(!window.isEmpty(), program.readAllStandardError().constData());
        // Each tab is its own server, in the order they were opened.
        QVERIFY(waitForTitle(window, ownTitle));
        keys(window, {"ctrl+Next"});
        QVERIFY(waitForTitle(window, twoTitle));
        keys(window, {"ctrl+Next"});
        QVERIFY(waitForTitle(window, threeTitle.arg("在线")));
        keys(window, {"ctrl+Next"});
        QVERIFY(waitForTitle(window, ownTitle));

        // A kick in the second tab's list (its first row, as sorted by ID) ends only that server's
        // session.
        const QStringList ownBefore = sessionIds(own.Port());
        const QStringList twoBefore = sessionIds(two.Port());
        const QStringList threeBefore = sessionIds(three.Port());
        QCOMPARE(ownBefore.size(), 2);
        QCOMPARE(twoBefore.size(), 3);
        QCOMPARE(threeBefore.size(), 4);
        keys(window, {"ctrl+Next"});
        QVERIFY(waitForTitle(window, twoTitle));
        // A click on the list's first row (the list keeps its height at the window's bottom), Delete
        // kicks, Yes answers the question.
        const QString geometry = run("xdotool", {"getwindowgeometry", "--shell", window});
        const int height =
            QRegularExpression(QStringLiteral("HEIGHT=(\\d+)")).match(geometry).captured(1).toInt();
        QVERIFY(height > 200);
        const auto question = [this] {
            return run("xdotool", {"search", "--onlyvisible", "--name", "^Quarrow Server Interface$"})
                .section('\n', 0, 0);
        };
        QString asked;
        timer.restart();
        while (asked.isEmpty() && timer.elapsed() < 15000) {
            run("xdotool",
                {"mousemove", "--window", window, "60", QString::number(height - 144), "click", "1"});
            keys(window, {"Delete"});
            for (int i = 0; i < 10 && asked.isEmpty(); ++i) {
                QTest::qWait(100);
                asked = question();
            }
        }
        QVERIFY2(!asked.isEmpty(), "no kick question");
        keys(asked, {"alt+y"});
        QTRY_VERIFY_WITH_TIMEOUT(sessionIds(two.Port()) != twoBefore, 10000);
        QCOMPARE(sessionIds(two.Port()).size(), 3); // one ended, a new one has taken its place
        QCOMPARE(sessionIds(own.Port()), ownBefore);
        QCOMPARE(sessionIds(three.Port()), threeBefore);

        // The third stand-in killed: its tab loses its server and reconnects once it is back; the
        // others stay online throughout.
        const int threePort = three.Port();
        QCOMPARE(::kill(three.Pid(), SIGKILL), 0);
        three.Stop();
        keys(window, {"ctrl+Next"});
        QTRY_VERIFY_WITH_TIMEOUT(
            windowName(window).startsWith(threeTitle.arg("")) && !windowName(window).endsWith("在线"), 10000);
        for (const QString& other : {ownTitle, twoTitle}) {
            keys(window, {"ctrl+Next"});
            QVERIFY(waitForTitle(window, other, 3000));
        }
        std::vector<std::string> again = standinArgs(4, passwordFile);
        again.insert(again.end(), {"--port", std::to_string(threePort)});
        QVERIFY2(three.Start(again), three.StartError().c_str());
        keys(window, {"ctrl+Next"});
        QVERIFY(waitForTitle(window, threeTitle.arg("在线"), 20000));

        // A dialog open in the third tab: SIGTERM still ends the program within a second.
        timer.restart();
        while (timer.elapsed() < 15000 &&
               run("xdotool", {"search", "--onlyvisible", "--name", "^Quarrow Server 选项$"}).isEmpty()) {
            keys(window, {"alt+e", "s"});
            QTest::qWait(300);
        }
        QVERIFY(!run("xdotool", {"search", "--onlyvisible", "--name", "^Quarrow Server 选项$"}).isEmpty());
        QElapsedTimer ending;
        ending.start();
        QCOMPARE(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(5000));
        const qint64 elapsed = ending.elapsed();
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(elapsed < kEndWithinMs, qPrintable(QString("ended after %1 ms").arg(elapsed)));

        // It had three servers: their places at start are as they were.
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray saved = settings.readAll();
        QVERIFY(saved.contains("name=\"two\"") && saved.contains("start=\"1\""));
        QVERIFY(saved.contains("name=\"three\"") && saved.contains("start=\"2\""));
    }
};

QTEST_GUILESS_MAIN(MultiServerTest)
#include "multiserver_test.moc"
