// Activity lights and the tray icon's looks.
#include "ui/common/Icons.h"
#include "views/ui/Led.h"
#include "views/ui/SystemTray.h"

#include <QSystemTrayIcon>
#include <QtTest>

// Steps the activity light and the tray animation by calling their tick methods directly, so the
// states can be checked without waiting. A pulse lights the lamp and starts its timer; a tick
// keeps it lit if another pulse came meanwhile, and otherwise darkens it and stops the timer. One
// test leaves the ticking to the real timer.
class LedTest : public QObject
{
    Q_OBJECT
private slots:
    void startsDark()
    {
        CLed led(Qt::green);
        QCOMPARE(led.look(), CLed::Look::Dark);
        QVERIFY(!led.isPulseTimerRunning());
    }

    void singlePulseLightsForOnePeriod()
    {
        CLed led(Qt::green);
        led.Pulse();
        QCOMPARE(led.look(), CLed::Look::Bright);
        QVERIFY(led.isPulseTimerRunning());
        led.OnPulseTick(); // 100 ms
        QCOMPARE(led.look(), CLed::Look::Dark);
        QVERIFY(!led.isPulseTimerRunning());
    }

    void secondPulseWithinPeriodKeepsItLitOneMorePeriod()
    {
        CLed led(Qt::red);
        led.Pulse();       // 0 ms
        led.Pulse();       // 50 ms: only marks it
        led.OnPulseTick(); // 100 ms: marked, stays bright
        QCOMPARE(led.look(), CLed::Look::Bright);
        led.OnPulseTick(); // 200 ms
        QCOMPARE(led.look(), CLed::Look::Dark);
    }

    void realTimerTurnsItDark()
    {
        CLed led(Qt::green);
        led.Pulse();
        // Runs the event loop and returns as soon as the lamp is dark; 1000 ms is only the limit.
        QTRY_COMPARE_WITH_TIMEOUT(led.look(), CLed::Look::Dark, 1000);
    }

    void trayAlternatesAndStillLookStopsIt()
    {
        CSystemTray tray(icons::Make(icons::Kind::TrayDisconnected), QStringLiteral("Quarrow Server"));
        QVERIFY(!tray.isAnimating());
        // Two icons are enough to show the wrap: the index goes 0, 1, 0.
        tray.SetIconList({icons::Make(icons::Kind::TrayGreen), icons::Make(icons::Kind::TrayYellow)}, 300);
        QVERIFY(tray.isAnimating());
        QCOMPARE(tray.animationInterval(), 300);
        QCOMPARE(tray.currentIndex(), 0);
        tray.OnAnimationTick();
        QCOMPARE(tray.currentIndex(), 1);
        tray.OnAnimationTick();
        QCOMPARE(tray.currentIndex(), 0);
        tray.SetIcon(icons::Make(icons::Kind::TrayRed));
        QVERIFY(!tray.isAnimating());
    }

    void trayToolTipIsCut()
    {
        CSystemTray tray(icons::Make(icons::Kind::TrayRed), QString(200, QLatin1Char('x')));
        // The 200 characters must exceed the limit for this to prove a cut.
        QCOMPARE(tray.trayIcon()->toolTip().size(), CSystemTray::MaxToolTipLength);
    }
};

QTEST_MAIN(LedTest)
#include "led_test.moc"
