// Dialogs open centred on their parent's window, also when they open before the window manager
// has put the parent where it lands (the connect dialog at start).
#include "platform/qt/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QWindow>
#include <QtTest>

// Opens dialogs the ordinary way and measures where they land, with a DialogPlacer installed on
// the application doing the placing. No test calls the placer itself; it sees the dialogs through
// their events. The cases differ in the parent: already shown, moved after the dialog opened, or
// partly off the screen.
class DialogPlacementTest : public QObject
{
    Q_OBJECT
private:
    static QPoint offsetFromParent(const QWidget& dialog, const QWidget& parent)
    {
        // Both are top-level windows, so both rectangles are in screen coordinates and leave out
        // the frames.
        return dialog.geometry().center() - parent.geometry().center();
    }

private slots:
    // Must run before any dialog is shown. The application is both the watched object and the
    // owner that deletes the placer.
    void initTestCase() { qApp->installEventFilter(new DialogPlacer(qApp)); }

    void dialogOpensCentredOnItsParent()
    {
        QWidget parent;
        parent.setGeometry(100, 80, 800, 600);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QDialog dialog(&parent);
        dialog.resize(300, 200);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // manhattanLength adds the horizontal and vertical offsets, so 2 leaves room for rounding
        // only.
        QVERIFY2(offsetFromParent(dialog, parent).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(dialog.x()).arg(dialog.y())));
    }

    void dialogFollowsAParentThatIsPlacedAfterItOpened()
    {
        QWidget parent;
        parent.setGeometry(0, 0, 800, 600);
        parent.show();
        QDialog dialog(&parent);
        dialog.resize(300, 200);
        dialog.show();         // before the parent is on the screen
        parent.move(250, 150); // where the window manager puts it
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Retries while events are handled, because the dialog may follow the move only after both
        // windows are exposed.
        QTRY_VERIFY2(offsetFromParent(dialog, parent).manhattanLength() <= 8, // a frame's width
                     qPrintable(QStringLiteral("dialog at %1,%2, parent at %3,%4")
                                    .arg(dialog.x())
                                    .arg(dialog.y())
                                    .arg(parent.x())
                                    .arg(parent.y())));
    }

    void dialogOfAParentAtTheScreensEdgeStaysOnTheScreen()
    {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget parent;
        // Hangs about 100 pixels over the right and bottom edges. A 500 by 400 dialog centred on
        // it would stick out by about 200 on both sides, so centring has to yield.
        parent.setGeometry(available.right() - 200, available.bottom() - 100, 300, 200);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QDialog dialog(&parent);
        dialog.resize(500, 400);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // frameGeometry counts the title bar and borders too, so they must also be on the screen.
        QVERIFY(available.contains(dialog.frameGeometry()));
    }
};

QTEST_MAIN(DialogPlacementTest)
#include "dialogplacement_test.moc"
