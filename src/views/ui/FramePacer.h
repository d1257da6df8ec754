#pragma once
// Paces the repaints of a window that the server's data drives: under a busy server every
// event that changes the list or the log would repaint the window at once (a hundred times a
// second), each repaint costing milliseconds. A repaint that comes sooner than kMinFrameMs after
// the last one waits for the rest of that time and then paints everything that changed since.
// Right after the user's own input nothing waits, so typing, pointing and dragging stay at
// the screen's pace.

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>

class QWidget;

class CFramePacer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMinFrameMs = 40;
    // How long after the user's input repaints go out unpaced.
    static constexpr int kInputGraceMs = 250;

    // Paces `window` (a top-level widget); watches the application's input.
    explicit CFramePacer(QWidget* window);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Test seam: the least time between two paced repaints.
    void SetMinFrameMsForTesting(int ms) { m_minFrameMs = ms; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void paintNow();

    QWidget* m_window;
    QElapsedTimer m_clock;
    int m_minFrameMs = kMinFrameMs;
    qint64 m_lastPaint = -kMinFrameMs;
    qint64 m_lastInput = -kInputGraceMs;
    QBasicTimer m_deferred;
    bool m_sending = false;
};
