// The notification-area icon: which activation restores, and icons that keep their shape in
// slots that are not square.
#include "ui/common/Icons.h"
#include "views/ui/SystemTray.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// The program's own tray icon: a disc drawn for a square box.
QIcon discIcon()
{
    return icons::Make(icons::Kind::TrayGreen);
}

// Width and height of the opaque part of an image.
QSize opaqueExtent(const QImage& image)
{
    // The bounds start inverted, so the first opaque pixel sets all four, and right stays -1 when
    // no pixel qualifies.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only pixels more than half opaque count, so faint antialiased edges do not widen the
            // measured shape.
            if (qAlpha(image.pixel(x, y)) > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Both bounds are inclusive, hence the + 1: columns 9 to 30 give a width of 22. An image with
    // no opaque pixel yields the invalid QSize of -1 x -1.
    return right < 0 ? QSize() : QSize(right - left + 1, bottom - top + 1);
}

} // namespace

class TrayTest : public QObject
{
    Q_OBJECT
private slots:
    void restoreFollowsWhatTheTrayReports_data()
    {
        QTest::addColumn<CSystemTray::RestoreOn>("restoreOn");
        QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
        QTest::addColumn<bool>("restores");
        using R = CSystemTray::RestoreOn;
        QTest::newRow("X11 tray: double click") << R::DoubleClick << QSystemTrayIcon::DoubleClick << true;
        QTest::newRow("X11 tray: single click") << R::DoubleClick << QSystemTrayIcon::Trigger << false;
        QTest::newRow("StatusNotifierItem: activation")
            << R::SingleActivation << QSystemTrayIcon::Trigger << true;
        // In this mode a double click restores as well, unlike the Context and MiddleClick rows
        // below.
        QTest::newRow("StatusNotifierItem: double click")
            << R::SingleActivation << QSystemTrayIcon::DoubleClick << true;
        QTest::newRow("StatusNotifierItem: menu") << R::SingleActivation << QSystemTrayIcon::Context << false;
        QTest::newRow("StatusNotifierItem: middle click")
            << R::SingleActivation << QSystemTrayIcon::MiddleClick << false;
    }
    void restoreFollowsWhatTheTrayReports()
    {
        QFETCH(CSystemTray::RestoreOn, restoreOn);
        QFETCH(QSystemTrayIcon::ActivationReason, reason);
        QFETCH(bool, restores);
        CSystemTray tray(discIcon(), QStringLiteral("Quarrow Server"));
        QAction restore(QStringLiteral("恢复(&R)"));
        int restored = 0;
        connect(&restore, &QAction::triggered, this, [&] { ++restored; });
        tray.SetMenu(nullptr, &restore);
        tray.SetRestoreOn(restoreOn);
        // Emitting the signal by hand needs no real click. The count is compared at once, without
        // running an event loop, so the restore action has to fire synchronously.
        emit tray.trayIcon()->activated(reason);
        QCOMPARE(restored, restores ? 1 : 0);
    }

    void iconsKeepTheirShapeInAnySlot_data()
    {
        QTest::addColumn<QSize>("slot");
        QTest::newRow("square") << QSize(22, 22);
        QTest::newRow("wide") << QSize(40, 20);
        QTest::newRow("tall") << QSize(16, 30);
    }
    void iconsKeepTheirShapeInAnySlot()
    {
        QFETCH(QSize, slot);
        CSystemTray tray(discIcon(), QStringLiteral("Quarrow Server"));
        // Two icons give the tray a list to step through; the tick is then called directly instead
        // of waiting for a timer.
        tray.SetIconList({discIcon(), icons::Make(icons::Kind::TrayRed)}, 300);
        tray.OnAnimationTick();
        const QIcon shown = tray.trayIcon()->icon();
        // The X11 tray paints into its slot; a StatusNotifierItem host asks for pixmaps.
        QImage painted(slot, QImage::Format_ARGB32);
        // A new QImage holds uninitialised pixels, which opaqueExtent could otherwise count as
        // part of the icon.
        painted.fill(Qt::transparent);
        QPainter painter(&painted);
        shown.paint(&painter, painted.rect());
        painter.end();
        for (const QImage& image : {painted, shown.pixmap(slot).toImage()}) {
            const QSize extent = opaqueExtent(image);
            // One pixel of difference is allowed for rounding. An empty image passes here, since
            // -1 minus -1 is 0, and is caught by the next check.
            QVERIFY2(std::abs(extent.width() - extent.height()) <= 1,
                     qPrintable(QStringLiteral("%1 x %2").arg(extent.width()).arg(extent.height())));
            // The shape must also fill most of the shorter side: a 40 x 20 slot needs at least 20
            // * 3 / 4 = 15 pixels.
            QVERIFY(extent.width() >= std::min(slot.width(), slot.height()) * 3 / 4);
        }
    }
};

QTEST_MAIN(TrayTest)
#include "tray_test.moc"
