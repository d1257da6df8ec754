// The real program under a virtual X display ends within a second of SIGTERM, SIGINT or SIGHUP,
// whatever dialog is open: the connect dialog, the settings dialog, or a question.
#include "desktop/DesktopSession.h"
#include "desktop/VirtualDisplay.h"
#include "local/Options.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

#ifdef __SANITIZE_ADDRESS__
// The leak check that runs at the end of an instrumented program takes about half a second alone.
constexpr int kEndWithinMs = 3000;
#else
constexpr int kEndWithinMs = 1000;
#endif

} // namespace

class SignalsTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QProcess m_xvfb;
    QProcess m_standin;
    QString m_display;
    int m_port = 0;

    QProcessEnvironment displayEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("WAYLAND_DISPLAY");
        env.insert(kSessionBusVariable, QString::fromStdString(SessionBusForProgram()));
        // Qt's own D-Bus thread leaves a buffer of libdbus behind at exit; under the leak checker
        // that would end the program with a report instead of its exit code.
        env.insert("LSAN_OPTIONS", "suppressions=" + m_dir.path() + "/lsan.supp");
        return env;
    }

    // xdotool's output, or empty when it found nothing.
    QString xdotool(const QStringList& args)
    {
        QProcess tool;
        tool.setProcessEnvironment(displayEnvironment());
        tool.start(QStringLiteral("xdotool"), args);
        tool.waitForFinished(5000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // The first window whose title is exactly `title` (or, with `orMore`, starts with it and goes on
    // after " - "), waiting up to `timeoutMs`.
    QString waitForWindow(const QString& title, int timeoutMs = 10000, bool orMore = false)
    {
        QElapsedTimer timer;
        timer.start();
        const QString pattern = "^" + QRegularExpression::escape(title) + (orMore ? "( - .*)?$" : "$");
        while (timer.elapsed() < timeoutMs) {
            const QString found = xdotool({"search", "--onlyvisible", "--name", pattern});
            if (!found.isEmpty()) {
                return found.split('\n').first();
            }
            QTest::qWait(50);
        }
        return {};
    }

    // Presses keys in the window until a window titled `title` appears.
    bool pressUntil(const QString& window, const QStringList& keys, const QString& title)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000) {
            xdotool({"windowfocus", "--sync", window});
            xdotool(QStringList{"key", "--clearmodifiers"} + keys);
            if (!waitForWindow(title, 250).isEmpty()) {
                return true;
            }
        }
        return false;
    }

    void writeSettings(const QString& name, bool connectAtStart)
    {
        COptions options((m_dir.path() + "/" + name + ".xml").toStdString(),
                         (m_dir.path() + "/" + name + ".key").toStdString());
        options.SetOptionText(COptions::LastServerAddress, "127.0.0.1");
        options.SetOptionNumber(COptions::LastServerPort, m_port);
        options.SetOptionText(COptions::LastServerPassword, "signal-secret");
        options.SetOptionNumber(COptions::AlwaysUseLastServer, connectAtStart ? 1 : 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable("Xvfb").isEmpty(),
                 "Xvfb is needed: scripts/install-deps.sh");
        QVERIFY2(!QStandardPaths::findExecutable("xdotool").isEmpty(),
                 "xdotool is needed: scripts/install-deps.sh");
        m_display = StartVirtualDisplay(m_xvfb);
        QVERIFY2(!m_display.isEmpty(), "Xvfb gave no display");

        QFile suppressions(m_dir.path() + "/lsan.supp");
        QVERIFY(suppressions.open(QIODevice::WriteOnly));
        suppressions.write("leak:libdbus-1.so\n");
        suppressions.close();

        QFile password(m_dir.path() + "/password");
        QVERIFY(password.open(QIODevice::WriteOnly));
        password.write("signal-secret\n");
        password.close();
        m_standin.start(QStringLiteral(QUARROW_STANDIN_PATH),
                        {"--port", "0", "--password-file", m_dir.path() + "/password", "--no-state-file",
                         "--sessions-per-second", "0", "--log-lines-per-second", "5", "--quiet"});
        QVERIFY(m_standin.waitForStarted(5000));
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        while (!out.contains('\n') && timer.elapsed() < 10000) {
            m_standin.waitForReadyRead(100);
            out += m_standin.readAllStandardOutput();
        }
        m_port = out.mid(out.lastIndexOf(':') + 1).trimmed().toInt();
        QVERIFY(m_port > 0);
    }

    void cleanupTestCase()
    {
        m_standin.terminate();
        m_standin.waitForFinished(5000);
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
    }

    void endsWithinASecondWhateverIsOpen_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<int>("signo");
        for (const char* open : {"connect dialog", "settings dialog", "question"}) {
            QTest::newRow(qPrintable(QString("%1, SIGTERM").arg(open))) << QString(open) << SIGTERM;
            QTest::newRow(qPrintable(QString("%1, SIGINT").arg(open))) << QString(open) << SIGINT;
            QTest::newRow(qPrintable(QString("%1, SIGHUP").arg(open))) << QString(open) << SIGHUP;
        }
        // Every save reread and rewrote the whole file: at 200 MB the end took seconds.
        QTest::newRow("large settings file, SIGTERM") << QStringLiteral("large settings file") << SIGTERM;
    }
    void endsWithinASecondWhateverIsOpen()
    {
        QFETCH(QString, open);
        QFETCH(int, signo);
        const QString name = QString::number(qHash(open)) + "-" + QString::number(signo);
        writeSettings(name, open != "connect dialog" && open != "large settings file");
        if (open == "large settings file") {
            QFile settings(m_dir.path() + "/" + name + ".xml");
            QVERIFY(settings.open(QIODevice::Append));
            const QByteArray filler = "<Other>" + QByteArray(1000, 'x') + "</Other>\n";
            for (int i = 0; i < 64 * 1024; ++i) {
                settings.write(filler);
            }
        }

        QProcess program;
        QProcessEnvironment env = displayEnvironment();
        env.insert("QUARROW_INTERFACE_SETTINGS", m_dir.path() + "/" + name + ".xml");
        env.insert("QUARROW_INTERFACE_KEY", m_dir.path() + "/" + name + ".key");
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(QUARROW_INTERFACE_PATH), {});
        QVERIFY(program.waitForStarted(5000));

        if (open == "connect dialog" || open == "large settings file") {
            QVERIFY2(!waitForWindow(QStringLiteral("连接到服务器"), 30000).isEmpty(),
                     program.readAllStandardError().constData());
        } else {
            // The main window's title names the server and its state once it connects.
            const QString main = waitForWindow(QStringLiteral("Quarrow server"), 30000, true);
            QVERIFY2(!main.isEmpty(), program.readAllStandardError().constData());
            if (open == "settings dialog") {
                // Edit > Settings; it is enabled once the session has logged on.
                QVERIFY(pressUntil(main, {"alt+e", "s"}, QStringLiteral("Quarrow Server 选项")));
            } else {
                // File > Connect while connected asks before closing the connection.
                QVERIFY(pressUntil(main, {"alt+f", "c"}, QStringLiteral("Quarrow Server Interface")));
            }
        }

        QElapsedTimer timer;
        timer.start();
        QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signo), 0);
        QVERIFY(program.waitForFinished(5000));
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        qInfo("elapsed %lld ms", static_cast<long long>(elapsed));
        QVERIFY2(elapsed < kEndWithinMs, qPrintable(QString("ended after %1 ms").arg(elapsed)));
    }
};

QTEST_GUILESS_MAIN(SignalsTest)
#include "signals_test.moc"
