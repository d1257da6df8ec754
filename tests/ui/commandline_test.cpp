// The program's command line, run as a real process: "/adminport", options, help and version.
#include "desktop/DesktopSession.h"
#include "views/ProgramRelease.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The program names itself and its release, not the version line it shows the server.
const QString kVersionLine = QStringLiteral("quarrow-server-interface ") + QLatin1String(kReleaseVersion);

// Each test starts the program as a child process and judges it by exit code, output streams and
// the settings file it leaves. Most go through run(), and storedPort() reads the result back. The
// settings file is shared by all tests and data rows, so a test that depends on its content
// removes or rewrites it first.
class CommandLineTest : public QObject
{
    Q_OBJECT
private:
    // Lives as long as the test object, so files written in one row are still there in the next.
    QTemporaryDir m_dir;

    QString settingsFile() const { return m_dir.path() + "/interface.xml"; }

    // Runs the program to its end; a window must never open (no display is needed).
    QString run(const QStringList& args, int* exitCode = nullptr, QString* errors = nullptr)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Settings and key are pointed into the temporary folder, so the tests don't touch those
        // of the user running them.
        env.insert("QUARROW_INTERFACE_SETTINGS", settingsFile());
        env.insert("QUARROW_INTERFACE_KEY", m_dir.path() + "/interface.key");
        env.insert(kSessionBusVariable, QString::fromStdString(SessionBusForProgram()));
        // The environment was copied from the test's own, which may belong to a desktop session;
        // both variables must go for the program to find no display.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb"); // would fail at once if a window were made
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUARROW_INTERFACE_PATH), args);
        process.waitForFinished(20000);
        // A crash is reported as -1, which no test expects, because exitCode() means nothing after
        // one.
        if (exitCode != nullptr) {
            *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        }
        // The two streams are kept apart so that tests can tell an error message from regular
        // output.
        if (errors != nullptr) {
            *errors = QString::fromUtf8(process.readAllStandardError());
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Gives an empty string both when there is no file and when the file has no port item, so
    // "nothing stored" is a single check.
    QString storedPort()
    {
        QFile file(settingsFile());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QString text = QString::fromUtf8(file.readAll());
        // [^>]* passes over further attributes: name="Last Server Port" type="x">21< gives "21".
        // Without a match captured(1) is a null string, which compares equal to "".
        QRegularExpression item(QStringLiteral("name=\"Last Server Port\"[^>]*>(\\d+)<"));
        return item.match(text).captured(1);
    }

private slots:
    // The rows sit on both sides of each limit: 2 and 65534 are stored with exit code 0, while 1
    // and 65535 store nothing and end with 2.
    void adminPortStoresOnlyAPortForALocalServer_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("21") << QStringList{"/adminport", "21"} << "21" << 0;
        // Switch and number arrive as one argument with a space inside, not as two.
        QTest::newRow("one argument") << QStringList{"/adminport 2"} << "2" << 0;
        QTest::newRow("65534") << QStringList{"/adminport", "65534"} << "65534" << 0;
        // Besides the trailing "x", this row shows that "--bogus" after the port isn't rejected,
        // although alone it ends the program with code 2.
        QTest::newRow("atoi reads the lead") << QStringList{"/adminport", "21x", "--bogus"} << "21" << 0;
        QTest::newRow("1 is refused") << QStringList{"/adminport", "1"} << "" << 2;
        QTest::newRow("65535 is refused") << QStringList{"/adminport", "65535"} << "" << 2;
        QTest::newRow("99999 is refused") << QStringList{"/adminport", "99999"} << "" << 2;
        QTest::newRow("abc is refused") << QStringList{"/adminport", "abc"} << "" << 2;
        QTest::newRow("no number") << QStringList{"/adminport", ""} << "" << 2;
    }
    void adminPortStoresOnlyAPortForALocalServer()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, port);
        QFETCH(int, exitCode);
        // Without this a refused row would find the port an earlier row stored, and an address
        // left by another test could change the outcome.
        QFile::remove(settingsFile());
        int code = -1;
        QString errors;
        const QString out = run(args, &code, &errors);
        QCOMPARE(code, exitCode);
        QCOMPARE(storedPort(), port);
        QVERIFY(out.isEmpty());
        // Only the refused rows explain themselves with the range and the usage, and they do so on
        // the error stream, as the check above wants standard output empty.
        if (exitCode == 2) {
            QVERIFY2(errors.contains("is not a port between 2 and 65534"), qPrintable(errors));
            QVERIFY2(errors.contains("Usage:"), qPrintable(errors));
        }
    }

    void adminPortForAnotherServerStoresNothingAndSaysWhy()
    {
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // An address but no port item, so any port found afterwards must have come from the
        // program.
        file.write("<QuarrowServer><Settings><Item name=\"Last Server Address\" "
                   "type=\"string\">ftp.example.org</Item></Settings></QuarrowServer>");
        // Closing flushes the text to disk before the child process reads it.
        file.close();
        int code = -1;
        QString errors;
        run({"/adminport", "22"}, &code, &errors);
        // Declining to store the port still counts as success; only the message tells the user.
        QCOMPARE(code, 0);
        QVERIFY(storedPort().isEmpty());
        QVERIFY2(errors.contains("ftp.example.org"), qPrintable(errors));
    }

    // Doesn't use run(), which waits for the program to end and denies it a display. Here the
    // program is meant to keep running, so it gets the offscreen platform, which needs no display.
    void theSwitchInCapitalsOpensTheWindow()
    {
        QFile::remove(settingsFile());
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUARROW_INTERFACE_SETTINGS", settingsFile());
        env.insert("QUARROW_INTERFACE_KEY", m_dir.path() + "/interface.key");
        env.insert(kSessionBusVariable, QString::fromStdString(SessionBusForProgram()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUARROW_INTERFACE_PATH), {"/ADMINPORT", "21"});
        QVERIFY(process.waitForStarted());
        // waitForFinished returns false on timeout, so still running after 1.5 seconds is the
        // pass. The test takes at least that long.
        QVERIFY2(!process.waitForFinished(1500), "the window runs");
        process.kill();
        // Waits for the killed process to be gone, so that all it wrote can be read below.
        process.waitForFinished();
        QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains("ignored: /ADMINPORT 21"));
        QVERIFY(storedPort().isEmpty());
    }

    // The messages are matched as fragments, so a row may give only the telling part, as the last
    // one does.
    void badOptionsEndWithTheirMessageAndTheUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown long") << QStringList{"--bogus"} << "Unknown option 'bogus'";
        QTest::newRow("unknown short") << QStringList{"-x"} << "Unknown option 'x'";
        // A valid option ahead of the bad one doesn't save the run: no version is printed and the
        // code is 2.
        QTest::newRow("unknown among good ones")
            << QStringList{"--version", "--nope"} << "Unknown option 'nope'";
        QTest::newRow("missing value") << QStringList{"-platform"} << "Missing value after '-platform'";
        QTest::newRow("unknown language")
            << QStringList{"--language", "de"} << "--language: \"de\" is neither zh nor en.";
        QTest::newRow("language in capitals")
            << QStringList{"--language=EN"} << "\"EN\" is neither zh nor en.";
    }
    void badOptionsEndWithTheirMessageAndTheUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        int code = -1;
        QString errors;
        const QString out = run(args, &code, &errors);
        QCOMPARE(code, 2);
        // After a mistake the usage goes to the error stream; when asked for with --help it comes
        // on standard output.
        QVERIFY(out.isEmpty());
        QVERIFY2(errors.contains(message), qPrintable(errors));
        QVERIFY2(errors.contains("Usage: quarrow-server-interface"), qPrintable(errors));
    }

    void helpAndVersionEndAtOnce_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("help");
        QTest::newRow("--help") << QStringList{"--help"} << true;
        QTest::newRow("-h") << QStringList{"-h"} << true;
        // Help is printed even though --version comes first.
        QTest::newRow("help wins") << QStringList{"--version", "--help"} << true;
        QTest::newRow("--version") << QStringList{"--version"} << false;
        QTest::newRow("-v") << QStringList{"-v"} << false;
        // "Fusion" has to be taken as the value of -style for --version to be recognised after it.
        QTest::newRow("with a Qt option") << QStringList{"-style", "Fusion", "--version"} << false;
    }
    void helpAndVersionEndAtOnce()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, help);
        int code = -1;
        const QString out = run(args, &code);
        QCOMPARE(code, 0);
        if (help) {
            for (const char* part : {"Usage: quarrow-server-interface", "--version", "--language <zh|en>",
                                     "--platform", "--style", "/adminport PORT"}) {
                QVERIFY2(out.contains(part), part);
            }
        } else {
            // trimmed() drops the line end; beyond that the output must be exactly this line, with
            // nothing around it.
            QCOMPARE(out.trimmed(), kVersionLine);
        }
    }

    void helpNamesTheSettingsFileAndVersionPrintsTheVersion()
    {
        int code = -1;
        const QString help = run({"--help"}, &code);
        QCOMPARE(code, 0);
        QVERIFY(help.contains("/adminport PORT"));
        // The path shown must be the one run() set through the environment, not a default.
        QVERIFY(help.contains(settingsFile()));
        QCOMPARE(run({"--version"}, &code).trimmed(), kVersionLine);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "commandline_test.moc"
