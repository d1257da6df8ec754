// The program's command line, run as a real process: "/adminport", --help and --version.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class CommandLineTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    QString settingsFile() const { return m_dir.path() + "/interface.xml"; }

    // Runs the program to its end; a window must never open (no display is needed).
    QString run(const QStringList& args, int* exitCode = nullptr)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUARROW_INTERFACE_SETTINGS", settingsFile());
        env.insert("QUARROW_INTERFACE_KEY", m_dir.path() + "/interface.key");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb"); // would fail at once if a window were made
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUARROW_INTERFACE_PATH), args);
        process.waitForFinished(20000);
        if (exitCode != nullptr) {
            *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QString storedPort()
    {
        QFile file(settingsFile());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QString text = QString::fromUtf8(file.readAll());
        QRegularExpression item(QStringLiteral("name=\"Last Server Port\"[^>]*>(\\d+)<"));
        return item.match(text).captured(1);
    }

private slots:
    void adminPortStoresOnlyAPortForALocalServer_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("port");
        QTest::newRow("21") << QStringList{"/adminport", "21"} << "21";
        QTest::newRow("1 is refused") << QStringList{"/adminport", "1"} << "";
        QTest::newRow("65535 is refused") << QStringList{"/adminport", "65535"} << "";
        QTest::newRow("65534") << QStringList{"/adminport", "65534"} << "65534";
    }
    void adminPortStoresOnlyAPortForALocalServer()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, port);
        QFile::remove(settingsFile());
        int code = -1;
        run(args, &code);
        QCOMPARE(code, 0);
        QCOMPARE(storedPort(), port);
    }

    void helpNamesTheSettingsFileAndVersionPrintsTheVersion()
    {
        int code = -1;
        const QString help = run({"--help"}, &code);
        QCOMPARE(code, 0);
        QVERIFY(help.contains("/adminport PORT"));
        QVERIFY(help.contains(settingsFile()));
        QCOMPARE(run({"--version"}, &code).trimmed(), QStringLiteral("Quarrow Server v0.9.33 beta"));
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "commandline_test.moc"
