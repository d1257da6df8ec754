// The always-visible state: the status bar's state pane on light and dark palettes, the title
// bar, and the traffic graph's numbers.
#include "views/ui/ServerStatePane.h"
#include "views/ui/TrafficGraph.h"

#include <QDir>
#include <QtTest>

namespace {

// Relative luminance as WCAG defines it: 0 for black, 1 for white. The weights add up to 1, with
// green counting most.
double luminance(const QColor& c)
{
    // Undoes the sRGB curve, since the weights hold for linear light. Dark values up to 0.03928
    // lie on its straight part.
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// Ranges from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 + 0.05). Taking the
// larger luminance first makes the order of the arguments irrelevant.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class ServerStateTest : public QObject
{
    Q_OBJECT
private slots:
    void paneSaysTheStateAndTheSessions()
    {
        CServerStatePane::t_reading reading;
        // The pane keeps asking this callback, which refers to the local reading, so reading must
        // be declared first to outlive the pane. The first text is there without a Refresh().
        CServerStatePane pane([&reading] { return reading; });
        QVERIFY(pane.text().contains(QStringLiteral("未连接")));
        QVERIFY(!pane.text().contains(QStringLiteral("会话")));
        reading = {ServerStatusKind::Online, 12};
        pane.Refresh();
        QVERIFY(pane.text().contains(QStringLiteral("在线")));
        QVERIFY(pane.text().contains(QStringLiteral("12 个会话")));
        reading = {ServerStatusKind::Locked, 0};
        QTRY_VERIFY(pane.text().contains(QStringLiteral("已锁定"))); // its own timer reads it too
    }

    void stateColoursReadOnLightAndDarkWindows()
    {
        // Two light and two dark backgrounds, against five states each. 4.5 is WCAG's AA minimum
        // for text of normal size.
        for (const QColor window :
             {QColor(239, 239, 239), QColor(49, 54, 59), QColor(255, 255, 255), QColor(30, 30, 30)}) {
            for (auto kind :
                 {ServerStatusKind::Online, ServerStatusKind::Locked, ServerStatusKind::GoingOffline,
                  ServerStatusKind::Offline, ServerStatusKind::Disconnected}) {
                const double ratio = contrast(CServerStatePane::StateColour(kind, window), window);
                QVERIFY2(
                    ratio >= 4.5,
                    qPrintable(QStringLiteral("%1 on %2: %3").arg(int(kind)).arg(window.name()).arg(ratio)));
            }
        }
    }

    void graphKeepsEachSecondsBytes()
    {
        CTrafficGraph graph;
        graph.resize(400, 80);
        // Direction 0 is received and 1 is sent. The first second adds up to 1000 + 24 = 1024
        // received and 512 sent; Tick() closes it, so the 2048 bytes land in a second entry.
        graph.AddTraffic(0, 1000);
        graph.AddTraffic(0, 24);
        graph.AddTraffic(1, 512);
        graph.Tick();
        graph.AddTraffic(1, 2048);
        graph.Tick();
        const auto& history = graph.History().History();
        QCOMPARE(history.size(), std::size_t(2));
        QCOMPARE(history[0].received, std::int64_t(1024));
        QCOMPARE(history[0].sent, std::int64_t(512));
        QCOMPARE(history[1].sent, std::int64_t(2048));
        // Just the unit at the end is compared, which leaves the number's format free.
        QVERIFY(TrafficRateText(1024).endsWith(QStringLiteral("/秒")));
        graph.show();
        QVERIFY(QTest::qWaitForWindowExposed(&graph));
        const QString out = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
        QDir().mkpath(out);
        QVERIFY(graph.grab().save(out + QStringLiteral("/trafficgraph.png")));
    }
};

QTEST_MAIN(ServerStateTest)
#include "serverstate_test.moc"
