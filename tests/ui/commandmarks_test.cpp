// The marks of the activate and lock commands follow the server's state word alone.
#include "app/MainWindow.h"
#include "local/Options.h"
#include "session/MainFrame.h"

#include <QAction>
#include <QTemporaryDir>
#include <QtTest>

// Hands a server state word straight to the frame's ParseReply, with no connection made, and reads
// back the check marks of the menu and tray commands. Each data row names a state and the two
// marks expected for it. The test builds a new window and new option files for each row, so no
// mark carries over from the row before.
class CommandMarksTest : public QObject
{
    Q_OBJECT
private slots:
    void marksFollowTheStateWordWithoutALogon_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("activeMark");
        QTest::addColumn<bool>("lockMark");
        QTest::newRow("offline") << 0x00 << false << false;
        QTest::newRow("active") << 0x01 << true << false;
        QTest::newRow("active and locked") << 0x11 << true << true;
        // Differs from the 0x11 row in bit 0x02 alone: that bit takes the active mark away and
        // leaves the lock mark standing.
        QTest::newRow("going offline, locked") << 0x13 << false << true;
        QTest::newRow("offline after the transfers") << 0x09 << false << false;
    }
    void marksFollowTheStateWordWithoutALogon()
    {
        QFETCH(int, state);
        QFETCH(bool, activeMark);
        QFETCH(bool, lockMark);
        QTemporaryDir dir;
        MainWindow window(std::make_unique<COptions>((dir.path() + "/i.xml").toStdString(),
                                                     (dir.path() + "/i.key").toStdString()));
        // The state word as the server reports it; no session is logged on.
        const unsigned char word[2] = {static_cast<unsigned char>(state >> 8),
                                       static_cast<unsigned char>(state)};
        // The word goes in high byte first, so state 0x13 is sent as 0x00, 0x13.
        window.frame().ParseReply(2, word, sizeof word);
        QVERIFY(!window.frame().IsLoggedOn());
        for (const char* name : {"activate", "trayActivate"}) {
            QCOMPARE(window.action(name)->isChecked(), activeMark);
            // Mark and enabled state are independent: even a marked command stays disabled while
            // nobody is logged on.
            QVERIFY(!window.action(name)->isEnabled());
        }
        for (const char* name : {"lock", "trayLock"}) {
            QCOMPARE(window.action(name)->isChecked(), lockMark);
            QVERIFY(!window.action(name)->isEnabled());
        }
    }
};

QTEST_MAIN(CommandMarksTest)
#include "commandmarks_test.moc"
