// Repaints a busy server drives: paced, but never lost, and not paced right after the user's input.
#include "views/ui/FramePacer.h"

#include <QtTest>

namespace {

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

class RepaintPacingTest : public QObject
{
    Q_OBJECT
private slots:
    void pacedRepaintsAreDeferredNotLostAndInputIsNotPaced()
    {
        QWidget window;
        window.resize(200, 100);
        auto* pacer = new CFramePacer(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* counter = new PaintCounter(&window);
        QTest::qWait(CFramePacer::kInputGraceMs + 50); // showing it resized it

        // A repaint right after the last one waits.
        pacer->SetMinFrameMsForTesting(60 * 1000);
        window.update();
        QCoreApplication::processEvents();
        window.update();
        QCoreApplication::processEvents();
        QCOMPARE(counter->paints, 0);
        // The user's input lets the waiting repaint through at once.
        QTest::keyClick(&window, Qt::Key_A);
        QTRY_COMPARE_WITH_TIMEOUT(counter->paints, 1, 2000);

        // Once the time has passed, a waiting repaint goes out by itself.
        QTest::qWait(CFramePacer::kInputGraceMs + 50);
        pacer->SetMinFrameMsForTesting(300);
        counter->paints = 0;
        window.update();
        QCoreApplication::processEvents();
        window.update();
        QTRY_COMPARE_WITH_TIMEOUT(counter->paints, 1, 3000);
    }
};

QTEST_MAIN(RepaintPacingTest)
#include "repaintpacing_test.moc"
