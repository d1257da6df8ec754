// The main window without a server: command enabling, pane widening, tray looks, minimising.
#include "app/MainWindow.h"
#include "local/Options.h"
#include "platform/qt/MessageBoxes.h"
#include "session/MainFrame.h"
#include "views/ui/Led.h"
#include "views/ui/StatusCtrl.h"
#include "views/ui/StatusPane.h"
#include "views/ui/StatusView.h"
#include "views/ui/SystemTray.h"
#include "views/ui/TrafficGraph.h"
#include "views/ui/UsersView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Runs the real main window without a server and checks its layout, actions, status bar, menus and
// tray. makeWindow gives a window its settings files by name, so tests that build a second window
// under the same name see what the first one stored, while different names keep tests apart. Menus
// and dialogs that block run their own event loop, so the code that acts on them is queued with a
// zero timer before they open. Many checks wait until the window is exposed, because sizes and
// focus are not settled earlier.
class MainWindowTest : public QObject
{
    Q_OBJECT
private:
    // Lives as long as the test object, so files written by one window are still there for the
    // next; the directory is removed at the end.
    QTemporaryDir m_dir;

    // The name becomes two paths, as "graph" gives graph.xml and graph.key. The window takes over
    // the options object, which tests then reach through frame().Options(). Reusing a name in
    // another test would carry its stored settings over.
    std::unique_ptr<MainWindow> makeWindow(const QString& name)
    {
        auto options = std::make_unique<COptions>((m_dir.path() + "/" + name + ".xml").toStdString(),
                                                  (m_dir.path() + "/" + name + ".key").toStdString());
        return std::make_unique<MainWindow>(std::move(options));
    }

private slots:
    // Qt Test runs this after every test function, also after a failed one. The answerer set in
    // shortcutsAreShownInTheMenusAndWork refers to that test's local variables, so it must not
    // outlive the test.
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    void titleLayoutAndStartingLook()
    {
        auto window = makeWindow("layout");
        window->resize(800, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->windowTitle(), QStringLiteral("Quarrow server"));
        auto* splitter = window->findChild<QSplitter*>("splitter");
        QCOMPARE(splitter->count(), 3); // log, connection list, traffic graph
        // The list itself starts 150 pixels high below its filter field; the graph starts hidden.
        QCOMPARE(window->usersView()->height(), 150);
        QVERIFY(!window->trafficGraph()->isVisible());
        QCOMPARE(window->light(ActivityLight::Receive)->look(), CLed::Look::Dark);
        QCOMPARE(window->findChild<QLabel*>("messagePane")->text(), QStringLiteral("就绪"));
    }

    void settingsReportsFollowTheVersionLine()
    {
        auto window = makeWindow("reports");
        window->frame().Options().SetOptionNumber(COptions::AlwaysUseLastServer, 1);
        // Reported before Start, so there is no version line yet. The report has to be held and
        // then written below that line.
        window->frame().Options().Report("held report", 1);
        window->Start();
        // The log may take added lines in later, so the text is polled instead of read once.
        QTRY_VERIFY(window->statusView()->ctrl()->toPlainText().contains("held report"));
        const QString log = window->statusView()->ctrl()->toPlainText();
        QVERIFY(log.indexOf("Quarrow Server v0.9.33 beta") < log.indexOf("held report"));
        // Once the window has started, a report goes to the log without any further call.
        window->frame().Options().Report("later report", 1);
        QTRY_VERIFY(window->statusView()->ctrl()->toPlainText().contains("later report"));
    }

    void onlyConnectExitAndAboutWorkWithoutAConnection()
    {
        auto window = makeWindow("enabling");
        // Start is not called here, so these are the states a new window has before any
        // connection.
        for (const char* name :
             {"connect", "exit", "about", "logicalNames", "physicalNames", "trayRestore"}) {
            QVERIFY2(window->action(name)->isEnabled(), name);
        }
        for (const char* name : {"disconnect", "activate", "lock", "settings", "users", "usersButton",
                                 "groups", "groupsButton", "trayActivate", "trayLock"}) {
            QVERIFY2(!window->action(name)->isEnabled(), name);
        }
        // With no stored choice, logical names are the default.
        QVERIFY(window->action("logicalNames")->isChecked());
        QCOMPARE(window->action("activate")->statusTip(), QStringLiteral("切换联机与脱机模式"));
    }

    void panesWidenButNeverNarrow()
    {
        auto window = makeWindow("panes");
        CStatusPane* pane = window->pane(StatusPane::BytesReceived);
        const int start = pane->WantedWidth();
        window->SetPaneText(StatusPane::BytesReceived, "已接收 0 字节");
        // The long text makes the pane ask for more room. When the short text follows, the wanted
        // width must stay at this largest value while the text itself changes.
        window->SetPaneText(StatusPane::BytesReceived, "已接收 123,456,789,012,345 字节");
        const int wide = pane->WantedWidth();
        QVERIFY(wide > start);
        window->SetPaneText(StatusPane::BytesReceived, "已接收 1 字节");
        QCOMPARE(pane->WantedWidth(), wide);
        QCOMPARE(pane->text(), QStringLiteral("已接收 1 字节"));

        // Shown wide, every pane gets the width it asks for.
        window->resize(1400, 500);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The status bar lays its panes out after the window is shown, so the width is polled
        // until it arrives.
        QTRY_COMPARE(pane->width(), wide);
        QVERIFY(!pane->IsElided());
    }

    void panesGiveWayInANarrowWindowWithoutOverlapping()
    {
        auto window = makeWindow("narrow");
        window->SetPaneText(StatusPane::BytesReceived, "已接收 123,456,789,012 字节");
        window->SetPaneText(StatusPane::BytesSent, "已发送 98,765,432,109 字节");
        window->SetPaneText(StatusPane::ReceiveSpeed, "1023,9 KB/秒");
        window->SetPaneText(StatusPane::SendSpeed, "1023,9 KB/秒");
        window->resize(300, 400);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // If the panes insisted on their wanted widths, the window's minimum width would stay
        // above 300 and the resize would not take effect.
        QTRY_VERIFY(window->width() <= 300);
        QStatusBar* bar = window->statusBar();
        QList<QWidget*> parts{window->findChild<QLabel*>("messagePane")};
        for (StatusPane which : {StatusPane::BytesReceived, StatusPane::ReceiveSpeed, StatusPane::BytesSent,
                                 StatusPane::SendSpeed}) {
            CStatusPane* pane = window->pane(which);
            parts << pane;
            // A pane may shrink below its wanted width, but not below its minimum size hint.
            QVERIFY(pane->width() >= pane->minimumSizeHint().width());
            QVERIFY(pane->IsElided());
            // The shortened text can still be read in full in the tool tip.
            QCOMPARE(pane->toolTip(), pane->text());
        }
        parts << window->light(ActivityLight::Receive) << window->light(ActivityLight::Send);
        // The seven parts are the message pane, four panes and two lights. Starting j at i + 1
        // compares each pair once, 21 pairs in all. The geometries can be compared because they
        // share the status bar's coordinates.
        for (int i = 0; i < parts.size(); ++i) {
            const QRect a = parts[i]->geometry();
            QVERIFY2(bar->rect().contains(a), qPrintable(parts[i]->objectName()));
            for (int j = i + 1; j < parts.size(); ++j) {
                QVERIFY2(!a.intersects(parts[j]->geometry()),
                         qPrintable(parts[i]->objectName() + " overlaps " + parts[j]->objectName()));
            }
        }
    }

    void layoutSurvivesARestart()
    {
        QList<int> columns;
        {
            // The inner scope destroys the first window before the second is built, so the second
            // can get its layout from nowhere but the stored settings.
            auto window = makeWindow("layout-kept");
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            window->resize(720, 540);
            auto* splitter = window->findChild<QSplitter*>("splitter");
            const int total = splitter->sizes().at(0) + splitter->sizes().at(1);
            // The total is kept because a splitter scales sizes that do not add up to its real
            // height. With 400 and 150, for example, the new sizes are 320 and 230, and the 230
            // checked later is exact.
            splitter->setSizes({total - 230, 230});
            QHeaderView* head = window->usersView()->header();
            head->resizeSection(1, 321);
            // moveSection takes visual positions. Nothing has been moved yet, so position 2 is
            // also logical column 2, which must be found at the front after the restart.
            head->moveSection(2, 0);
            for (int column = 0; column < head->count() - 1; ++column) {
                // sectionSize takes the logical column, so the widths can be compared one by one
                // whatever the visual order is. The last column is left out.
                columns << head->sectionSize(column);
            }
            QVERIFY(window->close());
        }
        auto window = makeWindow("layout-kept");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->size(), QSize(720, 540));
        QCOMPARE(window->findChild<QSplitter*>("splitter")->sizes().at(1), 230);
        QHeaderView* head = window->usersView()->header();
        QCOMPARE(head->visualIndex(2), 0);
        for (int column = 0; column < columns.size(); ++column) {
            QCOMPARE(head->sectionSize(column), columns[column]);
        }
    }

    // The View menu shows the graph; the choice is kept for the next start, and the list keeps
    // its height either way.
    void trafficGraphIsShownOnRequestAndRemembered()
    {
        {
            auto window = makeWindow("graph");
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QAction* toggle = window->findChild<QAction*>(QStringLiteral("trafficGraph"));
            QVERIFY(!toggle->isChecked());
            // trigger acts like choosing the entry in the menu: it flips the check mark and runs
            // what is connected to it.
            toggle->trigger();
            QTRY_VERIFY(window->trafficGraph()->isVisible());
            QVERIFY(window->trafficGraph()->height() > 0);
            QCOMPARE(window->usersView()->height(), 150);
            QVERIFY(window->close());
        }
        {
            auto window = makeWindow("graph");
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            // The graph and the check mark are tested separately, since restoring one without the
            // other would make the next trigger do the opposite of what the menu shows.
            QVERIFY(window->trafficGraph()->isVisible());
            QAction* toggle = window->findChild<QAction*>(QStringLiteral("trafficGraph"));
            QVERIFY(toggle->isChecked());
            toggle->trigger();
            QVERIFY(!window->trafficGraph()->isVisible());
            QVERIFY(window->close());
        }
        // A third window shows that hiding is stored as well. The second one started with the
        // graph visible, so a setting that was not rewritten would bring it back here.
        auto window = makeWindow("graph");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(!window->trafficGraph()->isVisible());
    }

    // Tab goes as the panes are laid out, log, filter field, list; each view and field has a
    // name a screen reader speaks.
    void tabFollowsTheLayoutAndEveryViewHasAName()
    {
        auto window = makeWindow("keyboard");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Keyboard focus belongs to the active window, so without this the log might not become
        // the focus widget.
        QApplication::setActiveWindow(window.get());
        auto* log = window->statusView()->ctrl();
        log->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(log));
        // A text control can take Tab as input; the log has to pass it on so that the focus moves.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("usersFilter"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->usersView()));

        // findChild searches the object tree, so the tool bar's fields are found even while the
        // bar is closed.
        for (const char* name :
             {"statusCtrl", "usersView", "usersFilter", "logFind", "logSessionFilter", "logTextFilter"}) {
            auto* widget = window->findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(widget != nullptr, name);
            QVERIFY2(!widget->accessibleName().isEmpty(), name);
        }
    }

    void aWindowSavedLargerThanTheScreenComesBackInsideIt()
    {
        {
            auto window = makeWindow("too-large");
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            // Reaches past the screen's upper left corner and is meant to be larger than the
            // screen, so both position and size have to be corrected on the next start.
            window->setGeometry(-400, -300, 4000, 3000);
            QVERIFY(window->close());
        }
        auto window = makeWindow("too-large");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QRect available = window->screen()->availableGeometry();
        // frameGeometry includes the title bar and borders, so these must lie inside the usable
        // area too, not just the contents.
        QVERIFY2(available.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())));
    }

    void shortcutsAreShownInTheMenusAndWork()
    {
        auto window = makeWindow("keys");
        QCOMPARE(window->action("exit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(window->action("connect")->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(window->action("settings")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
        auto* kick = window->usersView()->findChild<QAction*>("kick");
        QCOMPARE(kick->shortcut(), QKeySequence(QKeySequence::Delete));

        // Delete asks the list's question for the selected session; Shift+F10 opens its menu.
        const std::vector<std::uint8_t> oneSession = {0, 0, 1, 5, 0, 0, 0, 0, 1, 'a', 0, 0, 0, 0, 0, 0, 0};
        // Puts one session into the list directly, as there is no server to send it. Without a row
        // there would be nothing to select for Delete or the menu.
        QVERIFY(window->usersView()->list().ParseUserControl(oneSession.data(), oneSession.size()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        CUsersView* view = window->usersView();
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        QStringList asked;
        // Stands in for the message box, which would otherwise wait for a user. It notes the
        // question and returns false, so the disconnection is not confirmed.
        messageboxes::SetAnswerer([&](const messageboxes::Request& request) {
            asked << request.text;
            return false;
        });
        QTest::keyClick(view, Qt::Key_Delete);
        // Comparing the whole list also checks that the question came exactly once.
        QCOMPARE(asked, QStringList{QStringLiteral("你真的想要断开选定用户的连接吗?")});
        messageboxes::SetAnswerer(nullptr);

        QString menuFirst;
        // Queued before the key press because the menu blocks until it is closed. If no menu
        // opens, menuFirst stays empty and the comparison below fails.
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                menuFirst = menu->actions().value(0)->text();
                menu->close();
            }
        });
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(menuFirst, QStringLiteral("断开该用户的连接(&K)"));
    }

    // Popup menus are windows of their own: their prompts must still reach the message pane.
    void promptsOfPopupMenusShowInTheMessagePane()
    {
        auto window = makeWindow("prompts");
        window->resize(800, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->AddStatusLine("(000004) 12/20/26 10:15:01 - bob (203.0.113.9)> 150 Opening data channel", 2);
        window->statusView()->ctrl()->FlushNow();

        auto* tray = window->findChild<QMenu*>("trayMenu");
        QVERIFY(tray != nullptr);
        // popup returns at once, unlike exec, so this menu can be examined without a timer.
        tray->popup(window->geometry().center());
        QAction* activate = window->action("trayActivate");
        QVERIFY(!activate->statusTip().isEmpty());
        activate->setEnabled(true); // only an enabled entry takes the hover
        // Making the entry active stands in for the mouse moving over it, and the prompt must
        // reach this window's status bar although the menu is a separate window.
        tray->setActiveAction(activate);
        QCOMPARE(window->statusBar()->currentMessage(), activate->statusTip());
        tray->hide();
        // Hiding the menu has to take its prompt away again, or it would cover the message pane.
        QCOMPARE(window->statusBar()->currentMessage(), QString());

        // The log's own menu, open as the user opens it; read while it is up.
        QString shownWhileOpen;
        QString hoveredTip;
        QTimer::singleShot(0, window.get(), [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            // Takes the first enabled entry that has a prompt, so the test does not depend on the
            // wording or order of the menu.
            for (QAction* entry : menu->actions()) {
                if (entry->isEnabled() && !entry->statusTip().isEmpty()) {
                    hoveredTip = entry->statusTip();
                    menu->setActiveAction(entry);
                    break;
                }
            }
            // Read before the menu closes, since closing clears the message.
            shownWhileOpen = window->statusBar()->currentMessage();
            menu->close();
        });
        CStatusCtrl* log = window->statusView()->ctrl();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, log->viewport()->rect().center(),
                                  log->viewport()->mapToGlobal(log->viewport()->rect().center()));
        // Returns after the menu has closed, so both strings captured by the timer are filled in
        // by the next line.
        QApplication::sendEvent(log->viewport(), &request);
        QVERIFY(!hoveredTip.isEmpty());
        QCOMPARE(shownWhileOpen, hoveredTip);
        QCOMPARE(window->statusBar()->currentMessage(), QString());
    }

    void trayFollowsTheLook()
    {
        auto window = makeWindow("tray");
        CSystemTray* tray = window->tray();
        // A look is made of two icons and an interval in milliseconds. With the same icon twice
        // and an interval of 0 the tray stands still.
        window->SetTrayLook(TrayLook{TrayIcon::Yellow, TrayIcon::Yellow, 0});
        QVERIFY(!tray->isAnimating());
        window->SetTrayLook(TrayLook{TrayIcon::Green, TrayIcon::Yellow, 300});
        QVERIFY(tray->isAnimating());
        QCOMPARE(tray->animationInterval(), 300);
        // The second look arrives while the tray is already animating, and the running animation
        // has to take the new interval, 500 instead of 300.
        window->SetTrayLook(TrayLook{TrayIcon::Green, TrayIcon::Red, 500});
        QCOMPARE(tray->animationInterval(), 500);
        window->SetTrayLook(TrayLook{TrayIcon::Red, TrayIcon::Red, 0});
        QVERIFY(!tray->isAnimating());
    }

    void filenameChoiceIsStored()
    {
        auto window = makeWindow("names");
        // One trigger has to change three things together: the list's display, the stored option
        // and the check mark of the other entry, which excludes this one.
        window->action("physicalNames")->trigger();
        QVERIFY(window->usersView()->list().DisplayPhysicalNames());
        QCOMPARE(window->frame().Options().GetOptionNumber(COptions::FilenameDisplay), 1);
        QVERIFY(!window->action("logicalNames")->isChecked());
    }

    void trayExitWaitsForAnOpenDialog()
    {
        auto window = makeWindow("trayexit");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        bool stillOpen = false;
        QDialog dialog(window.get());
        // exec below blocks, so the exit is triggered from inside the dialog's event loop, as a
        // user would do from the tray while the dialog is open. The state is noted before reject
        // ends that loop.
        QTimer::singleShot(0, &dialog, [&] {
            window->action("trayExit")->trigger();
            stillOpen = window->isVisible();
            dialog.reject();
        });
        dialog.exec();
        QVERIFY(stillOpen);
        // The earlier request has not closed the window by the time exec returns. With no dialog
        // open, the next trigger closes it at once.
        QVERIFY(window->isVisible());
        window->action("trayExit")->trigger();
        QVERIFY(!window->isVisible());
    }

    void minimisingWithoutATrayKeepsTheWindowInTheTaskBar()
    {
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            // QSKIP leaves the test function, as the check below applies to desktops without a
            // notification area.
            QSKIP("a notification area is available here");
        }
        auto window = makeWindow("minimise");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->showMinimized();
        // Gives queued window state events time to run, so that a handler hiding the window after
        // minimising would be noticed.
        QTest::qWait(50);
        QVERIFY(window->isVisible());
        QVERIFY(window->isMinimized());
    }

    void restoreBringsBackTheSizeBeforeMinimising()
    {
        auto window = makeWindow("restore");
        window->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->showMinimized();
        // Minimised and then hidden is the state of a window that has gone to the tray. Restoring
        // has to show it, undo the minimising and still remember that it was maximised.
        window->hide();
        window->action("trayRestore")->trigger();
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
        QVERIFY(window->isMaximized());

        window->showNormal();
        window->showMinimized();
        // Emits the tray icon's signal by hand, so the double click can be tested without a
        // notification area. This time the window was normal before, so it must not come back
        // maximised.
        window->tray()->trayIcon()->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(!window->isMinimized());
        QVERIFY(!window->isMaximized());
    }

    void savedSortChoiceIsApplied()
    {
        {
            // The options object is gone before makeWindow opens the same two files, so the window
            // reads the stored value.
            auto options = std::make_unique<COptions>((m_dir.path() + "/sort.xml").toStdString(),
                                                      (m_dir.path() + "/sort.key").toStdString());
            // The one number holds both parts of the sort choice: 17 has to come back as column 1
            // and direction 1.
            options->SetOptionNumber(COptions::UserSorting, 17);
        }
        auto window = makeWindow("sort");
        QCOMPARE(window->usersView()->list().SortColumn(), 1);
        QCOMPARE(window->usersView()->list().SortDirection(), 1);
    }
};

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
