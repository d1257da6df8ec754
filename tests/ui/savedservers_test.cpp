// The connect dialog's saved-server list: shown most recent first, a pick fills the fields, and
// OK puts the picked server first.
#include "local/Options.h"
#include "platform/qt/MessageBoxes.h"
#include "session/ConnectDialog.h"
#include "session/ui/ConnectDialogWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

// Stores two servers in temporary options, opens the connect window on them, picks the older one
// and accepts. The options object is shared: the window gets its list from it through
// CConnectDialog, and accepting writes the picked server back as the last and the first one.
class SavedServersTest : public QObject
{
    Q_OBJECT
private slots:
    void pickFillsTheFieldsAndOkMovesItFirst()
    {
        QTemporaryDir dir;
        COptions options((dir.path() + "/s.xml").toStdString(), (dir.path() + "/s.key").toStdString());
        options.RememberServer({"本机", "127.0.0.1", 14147, "local", {}, {}, false});
        // Remembered last, so it leads the list with index 0 and the server above gets index 1.
        options.RememberServer({"", "10.0.0.5", 21, "office", {}, {}, false});
        options.SetOptionText(COptions::LastServerAddress, "10.0.0.5");
        options.SetOptionNumber(COptions::LastServerPort, 21);

        CConnectDialog logic(options);
        ConnectDialogWindow window(logic);
        auto* saved = window.findChild<QComboBox*>(QStringLiteral("savedServers"));
        QVERIFY(saved != nullptr && saved->isEnabled());
        QCOMPARE(saved->count(), 2);
        // A server without a name is shown as address and port alone; a named one has them in
        // brackets after its name.
        QCOMPARE(saved->itemText(0), QStringLiteral("10.0.0.5:21"));
        QCOMPARE(saved->itemText(1), QStringLiteral("本机 (127.0.0.1:14147)"));
        QCOMPARE(saved->currentIndex(), -1); // opening changes no field

        auto* password = window.findChild<QLineEdit*>(QStringLiteral("password"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // Emitted by hand because setCurrentIndex does not send activated, which stands for a
        // choice by the user.
        emit saved->activated(1);
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("address"))->text(),
                 QStringLiteral("127.0.0.1"));
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("port"))->text(), QStringLiteral("14147"));
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("serverName"))->text(), QStringLiteral("本机"));
        QCOMPARE(password->text(), QStringLiteral("local"));

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString out = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
        QDir().mkpath(out);
        QVERIFY(window.grab().save(out + QStringLiteral("/savedservers.png")));

        window.accept();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(options.GetOptionText(COptions::LastServerAddress), std::string("127.0.0.1"));
        QCOMPARE(options.SavedServers().front().name, std::string("本机"));
        // Still two: the picked server was moved to the front, not stored a second time.
        QCOMPARE(options.SavedServers().size(), std::size_t{2});
    }
};

QTEST_MAIN(SavedServersTest)
#include "savedservers_test.moc"
