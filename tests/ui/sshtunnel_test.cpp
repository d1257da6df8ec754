// The real program under a virtual X display connects through an SSH tunnel to a real sshd of the
// test's own: the unknown host key is asked about in the program's own dialog (the program serves
// as ssh's SSH_ASKPASS), answered from the keyboard, and no ssh outlives the program, whether it
// is closed or killed with SIGKILL.
#include "desktop/DesktopSession.h"
#include "desktop/VirtualDisplay.h"
#include "local/Options.h"
#include "sshserver/SshServer.h"
#include "standin/StandinProcess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fstream>
#include <sstream>

class SshTunnelTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QProcess m_xvfb;
    QString m_display;
    StandinProcess m_standin;

    QProcessEnvironment programEnvironment(const SshServer& ssh) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        // An inherited Wayland socket would still lead to the desktop of whoever runs the test.
        env.remove("WAYLAND_DISPLAY");
        env.insert(kSessionBusVariable, QString::fromStdString(SessionBusForProgram()));
        env.insert("LSAN_OPTIONS", "suppressions=" + m_dir.path() + "/lsan.supp");
        env.insert("QUARROW_INTERFACE_SETTINGS", m_dir.path() + "/settings.xml");
        env.insert("QUARROW_INTERFACE_KEY", m_dir.path() + "/settings.key");
        // Split at the first '=', so a value may hold more of them: A=b=c gives A the value b=c.
        // These entries go in last and win over inherited ones of the same name.
        for (const std::string& entry : ssh.ClientEnvironment()) {
            const std::size_t eq = entry.find('=');
            env.insert(QString::fromStdString(entry.substr(0, eq)),
                       QString::fromStdString(entry.substr(eq + 1)));
        }
        return env;
    }

    QString xdotool(const QStringList& args)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("xdotool"), args);
        tool.waitForFinished(5000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // Gives the first matching window id, or an empty string at the timeout. The clock is read
    // only between searches, so a slow search can run past the limit.
    QString waitForWindow(const QString& pattern, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            const QString found = xdotool({"search", "--onlyvisible", "--name", pattern});
            if (!found.isEmpty()) {
                return found.split('\n').first();
            }
            // The event loop runs during this pause, so QProcess can empty the program's output
            // pipes.
            QTest::qWait(50);
        }
        return {};
    }

    void writeSettings(const SshServer& ssh)
    {
        COptions options((m_dir.path() + "/settings.xml").toStdString(),
                         (m_dir.path() + "/settings.key").toStdString());
        options.SetOptionText(COptions::LastServerAddress, "127.0.0.1");
        options.SetOptionNumber(COptions::LastServerPort, m_standin.Port());
        options.SetOptionText(COptions::LastServerPassword, "tunnel-secret");
        options.SetOptionNumber(COptions::AlwaysUseLastServer, 1);
        options.SetOptionNumber(COptions::LastServerViaSsh, 1);
        options.SetOptionText(COptions::LastServerSshTarget, ssh.Target());
    }

    // A file that does not exist reads as empty, so the known-hosts check before the answer also
    // holds when ssh has not made the file yet.
    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Starts the program over the settings and waits until it is online through the tunnel,
    // answering the host key question with the keyboard when asked.
    void startOnline(QProcess& program, SshServer& ssh, bool expectQuestion)
    {
        writeSettings(ssh);
        program.setProcessEnvironment(programEnvironment(ssh));
        program.start(QStringLiteral(QUARROW_INTERFACE_PATH), {});
        QVERIFY(program.waitForStarted(5000));
        if (expectQuestion) {
            const QString question = waitForWindow(QStringLiteral("^Quarrow Server Interface$"), 30000);
            QVERIFY2(!question.isEmpty(), program.readAllStandardError().constData());
            QVERIFY(readFile(ssh.KnownHosts()).find("ssh-ed25519") == std::string::npos);
            // The key press below names no window and goes to the focused one, so the focus has to
            // have arrived first.
            xdotool({"windowfocus", "--sync", question});
            xdotool({"key", "--clearmodifiers", "alt+y"});
        }
        const QString online =
            QStringLiteral("^Quarrow server - 127\\.0\\.0\\.1:%1 - 在线$").arg(m_standin.Port());
        QVERIFY2(!waitForWindow(online, 30000).isEmpty(), program.readAllStandardError().constData());
        QVERIFY(ssh.Log().find("Accepted publickey") != std::string::npos);
        QCOMPARE(ssh.ClientProcesses().size(), std::size_t(1));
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
        // Has to exist before the first program start, since LSAN_OPTIONS names it.
        QFile suppressions(m_dir.path() + "/lsan.supp");
        QVERIFY(suppressions.open(QIODevice::WriteOnly));
        suppressions.write("leak:libdbus-1.so\n");
        suppressions.close();
        QVERIFY(m_standin.Start({"--no-state-file", "--sessions-per-second", "0"},
                                {"QUARROW_STANDIN_PASSWORD=tunnel-secret"}));
    }

    void cleanupTestCase()
    {
        m_standin.Stop();
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
    }

    void asksTheHostKeyAndEndsTheTunnelWhenClosed()
    {
        // Declared before the process, so on an early return the program is destroyed first, while
        // its sshd is still there.
        SshServer ssh;
        QVERIFY2(ssh.Start(false), ssh.StartError().c_str());
        QProcess program;
        startOnline(program, ssh, true);
        QVERIFY2(readFile(ssh.KnownHosts()).find("ssh-ed25519") != std::string::npos,
                 "ssh kept the trusted key");
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(10000));
        QVERIFY(WaitUntil([&] { return ssh.ClientProcesses().empty(); }, 3000));
    }

    void noSshOutlivesTheProgramKilledWithSigkill()
    {
        SshServer ssh;
        QVERIFY2(ssh.Start(), ssh.StartError().c_str());
        QProcess program;
        startOnline(program, ssh, false);
        ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
        // SIGKILL leaves the program no chance to clean up, so ssh has to end without its help.
        QVERIFY(program.waitForFinished(5000));
        QVERIFY(WaitUntil([&] { return ssh.ClientProcesses().empty(); }, 5000));
    }
};

QTEST_GUILESS_MAIN(SshTunnelTest)
#include "sshtunnel_test.moc"
