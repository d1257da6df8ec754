// The main window without a server: command enabling, pane widening, tray looks, minimising.
#include "local/Options.h"
#include "session/MainFrame.h"
#include "views/ui/Led.h"
#include "views/ui/MainWindow.h"
#include "views/ui/StatusCtrl.h"
#include "views/ui/SystemTray.h"
#include "views/ui/UsersView.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>

class MainWindowTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    std::unique_ptr<MainWindow> makeWindow(const QString& name)
    {
        auto options = std::make_unique<COptions>((m_dir.path() + "/" + name + ".xml").toStdString(),
                                                  (m_dir.path() + "/" + name + ".key").toStdString());
        return std::make_unique<MainWindow>(std::move(options));
    }

private slots:
    void titleLayoutAndStartingLook()
    {
        auto window = makeWindow("layout");
        window->resize(800, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->windowTitle(), QStringLiteral("Quarrow server"));
        auto* splitter = window->findChild<QSplitter*>("splitter");
        QCOMPARE(splitter->count(), 2);
        QCOMPARE(splitter->sizes().at(1), 150);
        QCOMPARE(window->light(ActivityLight::Receive)->look(), CLed::Look::Dark);
        QCOMPARE(window->findChild<QLabel*>("messagePane")->text(), QStringLiteral("就绪"));
    }

    void settingsReportsFollowTheVersionLine()
    {
        auto window = makeWindow("reports");
        window->frame().Options().SetOptionNumber(COptions::AlwaysUseLastServer, 1);
        window->frame().Options().Report("held report", 1);
        window->Start();
        QTRY_VERIFY(window->statusView()->ctrl()->toPlainText().contains("held report"));
        const QString log = window->statusView()->ctrl()->toPlainText();
        QVERIFY(log.indexOf("Quarrow Server v0.9.33 beta") < log.indexOf("held report"));
        window->frame().Options().Report("later report", 1);
        QTRY_VERIFY(window->statusView()->ctrl()->toPlainText().contains("later report"));
    }

    void onlyConnectExitAndAboutWorkWithoutAConnection()
    {
        auto window = makeWindow("enabling");
        for (const char* name :
             {"connect", "exit", "about", "logicalNames", "physicalNames", "trayRestore"}) {
            QVERIFY2(window->action(name)->isEnabled(), name);
        }
        for (const char* name : {"disconnect", "activate", "lock", "settings", "users", "usersButton",
                                 "groups", "groupsButton", "trayActivate", "trayLock"}) {
            QVERIFY2(!window->action(name)->isEnabled(), name);
        }
        QVERIFY(window->action("logicalNames")->isChecked());
        QCOMPARE(window->action("activate")->statusTip(), QStringLiteral("切换联机与脱机模式"));
    }

    void panesWidenButNeverNarrow()
    {
        auto window = makeWindow("panes");
        QLabel* pane = window->pane(StatusPane::BytesReceived);
        const int start = pane->minimumWidth();
        window->SetPaneText(StatusPane::BytesReceived, "已接收 0 字节");
        window->SetPaneText(StatusPane::BytesReceived, "已接收 123,456,789,012,345 字节");
        const int wide = pane->minimumWidth();
        QVERIFY(wide > start);
        window->SetPaneText(StatusPane::BytesReceived, "已接收 1 字节");
        QCOMPARE(pane->minimumWidth(), wide);
        QCOMPARE(pane->text(), QStringLiteral("已接收 1 字节"));
    }

    void trayFollowsTheLook()
    {
        auto window = makeWindow("tray");
        CSystemTray* tray = window->tray();
        window->SetTrayLook(TrayLook{TrayIcon::Yellow, TrayIcon::Yellow, 0});
        QVERIFY(!tray->isAnimating());
        window->SetTrayLook(TrayLook{TrayIcon::Green, TrayIcon::Yellow, 300});
        QVERIFY(tray->isAnimating());
        QCOMPARE(tray->animationInterval(), 300);
        window->SetTrayLook(TrayLook{TrayIcon::Green, TrayIcon::Red, 500});
        QCOMPARE(tray->animationInterval(), 500);
        window->SetTrayLook(TrayLook{TrayIcon::Red, TrayIcon::Red, 0});
        QVERIFY(!tray->isAnimating());
    }

    void filenameChoiceIsStored()
    {
        auto window = makeWindow("names");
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
        QTimer::singleShot(0, &dialog, [&] {
            window->action("trayExit")->trigger();
            stillOpen = window->isVisible();
            dialog.reject();
        });
        dialog.exec();
        QVERIFY(stillOpen);
        QVERIFY(window->isVisible());
        window->action("trayExit")->trigger();
        QVERIFY(!window->isVisible());
    }

    void minimisingWithoutATrayKeepsTheWindowInTheTaskBar()
    {
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            QSKIP("a notification area is available here");
        }
        auto window = makeWindow("minimise");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->showMinimized();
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
        window->hide();
        window->action("trayRestore")->trigger();
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
        QVERIFY(window->isMaximized());

        window->showNormal();
        window->showMinimized();
        window->tray()->trayIcon()->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(!window->isMinimized());
        QVERIFY(!window->isMaximized());
    }

    void savedSortChoiceIsApplied()
    {
        {
            auto options = std::make_unique<COptions>((m_dir.path() + "/sort.xml").toStdString(),
                                                      (m_dir.path() + "/sort.key").toStdString());
            options->SetOptionNumber(COptions::UserSorting, 17);
        }
        auto window = makeWindow("sort");
        QCOMPARE(window->usersView()->list().SortColumn(), 1);
        QCOMPARE(window->usersView()->list().SortDirection(), 1);
    }
};

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
