// Several servers in one window, each in its own tab, against three stand-ins: each tab follows
// its own server, commands reach only the current one, the tray shows the worst state, and the
// window opens the servers it had again, in their order.
//
// A settings file that opens servers at start (what a benchmark script can write): the window's
// own server is the "Last Server" items; each saved server with start="N" opens beside it, in
// the order of N, and connects at once with the password in the element's text (clear text is
// read; the window seals it when it next saves the list):
//   <QuarrowServer>
//     <Settings>
//       <Item name="Last Server Address" type="string">127.0.0.1</Item>
//       <Item name="Last Server Port" type="numeric">14147</Item>
//       <Item name="Always use last server" type="numeric">1</Item>
//     </Settings>
//     <Servers>
//       <Server name="two" address="127.0.0.1" port="14148" start="1">password</Server>
//       <Server name="three" address="127.0.0.1" port="14149" start="2"/>
//     </Servers>
//   </QuarrowServer>
#include "app/MainWindow.h"
#include "local/Options.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/QtLoopHost.h"
#include "session/MainFrame.h"
#include "standin/StandinProcess.h"
#include "ui/DarkPalette.h"
#include "views/ui/StatusCtrl.h"
#include "views/ui/StatusView.h"
#include "views/ui/SystemTray.h"
#include "views/ui/UsersView.h"

#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <set>

namespace {

// Idle sessions that stay: each stand-in has its own number of them, so each list tells whose it is.
std::vector<std::string> standinArgs(int sessions, int logLinesPerSecond)
{
    return {"--no-state-file",
            "--idle-sessions",
            "--sessions-per-second",
            "200",
            "--session-seconds",
            "3600",
            "--max-sessions",
            std::to_string(sessions),
            "--log-lines-per-second",
            std::to_string(logLinesPerSecond),
            "--seed",
            "3"};
}

std::set<std::int32_t> sessionIds(CUsersListCtrl& list)
{
    std::set<std::int32_t> ids;
    list.ForEachRow([&ids](std::size_t, const t_connection* connection) { ids.insert(connection->id); });
    return ids;
}

// For a person to look at: QUARROW_LOOK=dark shows the dark palette, QT_SCALE_FACTOR the scale.
void save(QWidget& widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(dir);
    QVERIFY(widget.grab().save(dir + "/" + name + "-" + qEnvironmentVariable("QUARROW_LOOK", "default") +
                               ".png"));
}

QString tabText(MainWindow& window, int index)
{
    return window.tabs()->tabText(index);
}

} // namespace

class ServerTabsTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    QString settingsFile() const { return m_dir.path() + "/interface.xml"; }
    std::unique_ptr<COptions> options() const
    {
        return std::make_unique<COptions>(settingsFile().toStdString(),
                                          (m_dir.path() + "/key").toStdString());
    }
    void writeSettings(const QString& text)
    {
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    QString threeServers(int own, int two, int three)
    {
        return QStringLiteral(
                   "<QuarrowServer><Settings>"
                   "<Item name=\"Last Server Address\" type=\"string\">127.0.0.1</Item>"
                   "<Item name=\"Last Server Port\" type=\"numeric\">%1</Item>"
                   "<Item name=\"Always use last server\" type=\"numeric\">1</Item>"
                   "</Settings><Servers>"
                   "<Server name=\"three\" address=\"127.0.0.1\" port=\"%3\" start=\"2\"/>"
                   "<Server name=\"two\" address=\"127.0.0.1\" port=\"%2\" start=\"1\">two-secret</Server>"
                   "<Server name=\"other\" address=\"127.0.0.1\" port=\"1\"/>"
                   "</Servers></QuarrowServer>")
            .arg(own)
            .arg(two)
            .arg(three);
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariable("QUARROW_LOOK") == QStringLiteral("dark")) {
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
            QApplication::setPalette(DarkPalette());
        }
    }
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    void oneServerLooksAsBefore()
    {
        writeSettings(QStringLiteral("<QuarrowServer/>"));
        QtLoopHost host;
        MainWindow window(options());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.tabCount(), 1);
        QVERIFY(!window.tabs()->tabBar()->isVisible());
        // The page fills the window's middle as the panes always did: no frame, no margin.
        QCOMPARE(window.tab(0).page()->geometry(), window.tabs()->rect());
        QVERIFY(!window.action("closeTab")->isVisible());
        QVERIFY(!window.CloseTab(0));
        QMenu* trayMenu = window.findChild<QMenu*>("trayMenu");
        emit trayMenu->aboutToShow();
        QVERIFY(window.action("trayActivate")->isVisible());
        QVERIFY(trayMenu->findChild<QMenu*>("trayServer0") == nullptr);
        save(window, "one-server");
        window.tab(0).Notify(NotifyKind::ServerState, "x");
        QCOMPARE(window.tray()->LastMessageTitle(), QStringLiteral("Quarrow server"));
        window.close();
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("<Servers"));
    }

    void eachTabFollowsItsOwnServer()
    {
        QFile password(m_dir.path() + "/two-password");
        QVERIFY(password.open(QIODevice::WriteOnly));
        password.write("two-secret\n");
        password.close();
        StandinProcess own, two, three;
        QVERIFY2(own.Start(standinArgs(2, 20)), own.StartError().c_str());
        std::vector<std::string> twoArgs = standinArgs(3, 0);
        twoArgs.insert(twoArgs.end(), {"--password-file", (m_dir.path() + "/two-password").toStdString()});
        QVERIFY2(two.Start(twoArgs), two.StartError().c_str());
        QVERIFY2(three.Start(standinArgs(4, 0)), three.StartError().c_str());
        writeSettings(threeServers(own.Port(), two.Port(), three.Port()));

        QtLoopHost host;
        MainWindow window(options());
        window.resize(1000, 640);
        window.show();
        window.Start();
        QCOMPARE(window.tabCount(), 3);
        QVERIFY(window.tabs()->tabBar()->isVisible());
        const int expected[] = {2, 3, 4};
        for (int i = 0; i < 3; ++i) {
            window.tab(i).frame().SetReconnectDelayForTesting(300);
            QTRY_VERIFY_WITH_TIMEOUT(window.tab(i).frame().IsLoggedOn(), 15000);
            QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(window.tab(i).users().RowCount()), expected[i], 15000);
        }
        // Name, state and session count on each tab, in the order of their places at start.
        QTRY_COMPARE(tabText(window, 0), QStringLiteral("127.0.0.1:%1 · 在线 · 2 个会话").arg(own.Port()));
        QTRY_COMPARE(tabText(window, 1), QStringLiteral("two · 在线 · 3 个会话"));
        QTRY_COMPARE(tabText(window, 2), QStringLiteral("three · 在线 · 4 个会话"));
        QVERIFY(window.tabs()->tabIcon(1).isNull());

        // Only the first server sends log lines of its own, once the sessions' logins have been shown.
        QTest::qWait(1000);
        const int before[] = {window.tab(0).statusView()->ctrl()->LineCount(),
                              window.tab(1).statusView()->ctrl()->LineCount(),
                              window.tab(2).statusView()->ctrl()->LineCount()};
        QTest::qWait(1500);
        QVERIFY(window.tab(0).statusView()->ctrl()->LineCount() >= before[0] + 10);
        QVERIFY(window.tab(1).statusView()->ctrl()->LineCount() <= before[1] + 1);
        QVERIFY(window.tab(2).statusView()->ctrl()->LineCount() <= before[2] + 1);

        // The toolbar's commands act on the current tab: the window's title follows it.
        window.tabs()->setCurrentIndex(1);
        QCOMPARE(&window.frame(), &window.tab(1).frame());
        QVERIFY(window.windowTitle().contains(QStringLiteral("two (127.0.0.1:%1)").arg(two.Port())));

        // A kick on the second tab reaches only its server.
        const std::set<std::int32_t> ownIds = sessionIds(window.tab(0).users());
        const std::set<std::int32_t> threeIds = sessionIds(window.tab(2).users());
        const std::int32_t kicked = *sessionIds(window.tab(1).users()).begin();
        CUsersView* view = window.usersView();
        view->selectionModel()->select(view->model()->index(window.tab(1).users().RowOf(kicked), 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        messageboxes::SetAnswerer([](const messageboxes::Request&) { return true; });
        view->KickSelected();
        QTRY_VERIFY_WITH_TIMEOUT(!sessionIds(window.tab(1).users()).contains(kicked), 10000);
        QTest::qWait(300);
        QCOMPARE(sessionIds(window.tab(0).users()), ownIds);
        QCOMPARE(sessionIds(window.tab(2).users()), threeIds);

        // The tray shows the worst: all busy, then one locked (through the tray's own entry for it).
        QTRY_VERIFY(window.trayLook() == (TrayLook{TrayIcon::Green, TrayIcon::Green, 0}));
        QMenu* trayMenu = window.findChild<QMenu*>("trayMenu");
        emit trayMenu->aboutToShow();
        QVERIFY(!window.action("trayActivate")->isVisible());
        QMenu* threeEntry = trayMenu->findChild<QMenu*>("trayServer2");
        QVERIFY(threeEntry != nullptr);
        QCOMPARE(threeEntry->title(), QStringLiteral("three · 在线 · 4 个会话"));
        trayMenu->adjustSize();
        save(*trayMenu, "tray-menu-three-servers");
        window.tabs()->setCurrentIndex(0);
        threeEntry->actions().at(2)->trigger(); // lock
        QTRY_VERIFY_WITH_TIMEOUT(window.tab(2).frame().IsServerLocked(), 10000);
        QVERIFY(!window.tab(0).frame().IsServerLocked());
        QVERIFY(!window.tab(1).frame().IsServerLocked());
        QTRY_VERIFY(window.trayLook() == (TrayLook{TrayIcon::Green, TrayIcon::Yellow, 300}));
        QTRY_COMPARE(tabText(window, 2), QStringLiteral("three · 已锁定 · 4 个会话"));

        // Notifications say whose they are.
        window.tab(2).Notify(NotifyKind::ServerState, "locked");
        QCOMPARE(window.tray()->LastMessageTitle(), QStringLiteral("Quarrow server - three"));

        // One stand-in killed: only its tab loses its connection and reconnects; it is marked meanwhile.
        const int port = two.Port();
        QCOMPARE(::kill(two.Pid(), SIGKILL), 0);
        two.Stop();
        QTRY_VERIFY_WITH_TIMEOUT(!window.tab(1).frame().IsLoggedOn(), 10000);
        QTRY_COMPARE(tabText(window, 1), QStringLiteral("two · 连接已断开"));
        QVERIFY(!window.tabs()->tabIcon(1).isNull());
        window.tabs()->setCurrentIndex(2);
        QTest::qWait(600);
        save(window, "three-servers");
        QTRY_VERIFY(window.trayLook() == (TrayLook{TrayIcon::Disconnected, TrayIcon::Disconnected, 0}));
        QTRY_VERIFY_WITH_TIMEOUT(window.tab(1).frame().ConnectionAttempts() >= 3, 10000);
        for (int i : {0, 2}) {
            QVERIFY(window.tab(i).frame().IsLoggedOn());
            QCOMPARE(window.tab(i).frame().ConnectionAttempts(), std::uint64_t(1));
        }
        twoArgs.insert(twoArgs.end(), {"--port", std::to_string(port)});
        QVERIFY2(two.Start(twoArgs), two.StartError().c_str());
        QTRY_VERIFY_WITH_TIMEOUT(window.tab(1).frame().IsLoggedOn(), 15000);
        QTRY_COMPARE(tabText(window, 1), QStringLiteral("two · 在线 · 3 个会话"));
        QVERIFY(window.tabs()->tabIcon(1).isNull());
        QVERIFY(window.tab(1).statusView()->ctrl()->toPlainText().contains(
            QStringLiteral("正在重新连接到服务器...")));
        QVERIFY(!window.tab(0).statusView()->ctrl()->toPlainText().contains(
            QStringLiteral("正在重新连接到服务器...")));

        // Closing a connected tab asks first; No keeps it.
        int asked = 0;
        messageboxes::SetAnswerer([&asked](const messageboxes::Request& request) {
            ++asked;
            return request.text != QStringLiteral("你真的想要关闭当前连接吗?");
        });
        QVERIFY(!window.CloseTab(1));
        QCOMPARE(asked, 1);
        QCOMPARE(window.tabCount(), 3);
        window.close();
    }

    void aRefusedPasswordIsMarkedOnItsTabOnly()
    {
        QFile password(m_dir.path() + "/right-password");
        QVERIFY(password.open(QIODevice::WriteOnly));
        password.write("right\n");
        password.close();
        std::vector<std::string> args = standinArgs(1, 0);
        args.insert(args.end(), {"--password-file", (m_dir.path() + "/right-password").toStdString()});
        StandinProcess own, guarded;
        QVERIFY(own.Start(standinArgs(1, 0)));
        QVERIFY(guarded.Start(args));
        writeSettings(
            QStringLiteral(
                "<QuarrowServer><Settings>"
                "<Item name=\"Last Server Port\" type=\"numeric\">%1</Item>"
                "<Item name=\"Always use last server\" type=\"numeric\">1</Item>"
                "</Settings><Servers>"
                "<Server name=\"guarded\" address=\"127.0.0.1\" port=\"%2\" start=\"1\">wrong</Server>"
                "</Servers></QuarrowServer>")
                .arg(own.Port())
                .arg(guarded.Port()));
        QtLoopHost host;
        MainWindow window(options());
        window.show();
        window.Start();
        QCOMPARE(window.tabCount(), 2);
        window.tab(1).frame().SetReconnectDelayForTesting(100);
        // After the second refusal the tab asks for the password: its connect dialog, over its tab.
        int dialogs = 0;
        QTimer poll;
        poll.setInterval(50);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog != nullptr && dialog->isVisible()) {
                ++dialogs;
                QCOMPARE(window.tabs()->currentIndex(), 1);
                dialog->reject();
            }
        });
        poll.start();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs, 1, 20000);
        poll.stop();
        QTRY_COMPARE(tabText(window, 1), QStringLiteral("guarded · 密码被拒绝"));
        QVERIFY(!window.tabs()->tabIcon(1).isNull());
        QTRY_VERIFY_WITH_TIMEOUT(window.tab(0).frame().IsLoggedOn(), 10000);
        QTRY_COMPARE(tabText(window, 0), QStringLiteral("127.0.0.1:%1 · 在线 · 1 个会话").arg(own.Port()));
        QVERIFY(window.tabs()->tabIcon(0).isNull());
        window.close();
    }

    void reopensTheServersItHadInOrder()
    {
        StandinProcess own, two, three;
        QVERIFY(own.Start(standinArgs(1, 0)));
        QVERIFY(two.Start(standinArgs(1, 0)));
        QVERIFY(three.Start(standinArgs(1, 0)));
        writeSettings(threeServers(own.Port(), two.Port(), three.Port()).replace("two-secret", ""));
        QtLoopHost host;
        {
            MainWindow window(options());
            window.Start();
            QCOMPARE(window.tabCount(), 3);
            QTRY_VERIFY_WITH_TIMEOUT(window.tab(1).frame().IsLoggedOn(), 15000);
            // Closed by the administrator (asked, Yes): not opened again.
            messageboxes::SetAnswerer([](const messageboxes::Request&) { return true; });
            QVERIFY(window.CloseTab(1));
            QCOMPARE(window.tabCount(), 2);
            window.close();
        }
        {
            MainWindow window(options());
            window.Start();
            QCOMPARE(window.tabCount(), 2);
            QCOMPARE(window.tab(1).frame().Options().GetOptionNumber(COptions::LastServerPort), three.Port());
            QTRY_VERIFY_WITH_TIMEOUT(window.tab(1).frame().IsLoggedOn(), 15000);
            // A server connected in a new tab, through the connect dialog, opens after it next time.
            bool asked = false;
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog != nullptr);
                dialog->findChild<QLineEdit*>("port")->setText(QString::number(two.Port()));
                dialog->findChild<QLineEdit*>("serverName")->setText("again");
                asked = true;
                dialog->accept();
            });
            QVERIFY(window.ConnectInNewTab() != nullptr);
            QVERIFY(asked);
            QCOMPARE(window.tabCount(), 3);
            QCOMPARE(window.tabs()->currentIndex(), 2);
            QTRY_VERIFY_WITH_TIMEOUT(window.tab(2).frame().IsLoggedOn(), 15000);
            // Cancelled: no tab.
            QTimer::singleShot(0,
                               [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
            QVERIFY(window.ConnectInNewTab() == nullptr);
            QCOMPARE(window.tabCount(), 3);
            window.close();
        }
        {
            MainWindow window(options());
            window.Start();
            QCOMPARE(window.tabCount(), 3);
            QCOMPARE(tabText(window, 1).section(' ', 0, 0), QStringLiteral("three"));
            QCOMPARE(tabText(window, 2).section(' ', 0, 0), QStringLiteral("again"));
            // Marked not to open at start (its tab's menu): kept now, not opened next time. For
            // the window's own server the mark is "Always use last server".
            QVERIFY(window.OpensAtStart(1));
            window.SetOpensAtStart(1, false);
            QVERIFY(window.OpensAtStart(0));
            window.SetOpensAtStart(0, false);
            QCOMPARE(options()->GetOptionNumber(COptions::AlwaysUseLastServer), 0);
            window.SetOpensAtStart(0, true);
            QCOMPARE(window.tabCount(), 3);
            window.close();
        }
        MainWindow window(options());
        window.Start();
        QCOMPARE(window.tabCount(), 2);
        QCOMPARE(tabText(window, 1).section(' ', 0, 0), QStringLiteral("again"));
        window.close();
    }

    // The window's end writes only what changed, whichever tab is current: a list sort choice
    // nobody touched is not written; one changed in the first tab is kept.
    void theEndWritesOnlyWhatChanged()
    {
        StandinProcess own, two, three;
        QVERIFY(own.Start(standinArgs(1, 0)));
        QVERIFY(two.Start(standinArgs(1, 0)));
        QVERIFY(three.Start(standinArgs(1, 0)));
        writeSettings(threeServers(own.Port(), two.Port(), three.Port()).replace("two-secret", ""));
        QtLoopHost host;
        const auto openAndClose = [this](int current, int sortFirstTab) {
            MainWindow window(options());
            window.show();
            window.Start();
            QCOMPARE(window.tabCount(), 3);
            for (int i = 0; i < 3; ++i) {
                QTRY_VERIFY_WITH_TIMEOUT(window.tab(i).frame().IsLoggedOn(), 15000);
            }
            if (sortFirstTab >= 0) {
                window.tab(0).users().ApplyUserSorting(sortFirstTab);
            }
            window.tabs()->setCurrentIndex(current);
            window.close();
        };
        const auto saved = [this] {
            QFile file(settingsFile());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        for (int current : {0, 2}) {
            openAndClose(current, -1);
            QVERIFY2(!saved().contains("User Sorting"), saved().constData());
        }
        openAndClose(2, 16 + 1); // the account column, descending
        QVERIFY(saved().contains("<Item name=\"User Sorting\" type=\"numeric\">17</Item>"));
    }
};

QTEST_MAIN(ServerTabsTest)
#include "servertabs_test.moc"
