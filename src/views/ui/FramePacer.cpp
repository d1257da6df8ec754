/*
 * Filters the application's events to hold back a window's update requests that follow its last
 * paint too closely. A held request is swallowed and a timer started for the rest of the wait;
 * when it fires, timerEvent() has paintNow() send a fresh request, which passes the same filter.
 * Times are milliseconds on one clock started in the constructor.
 */
#include "views/ui/FramePacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>
#include <QWidget>

namespace {

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

CFramePacer::CFramePacer(QWidget* window) : QObject(window), m_window(window)
{
    m_clock.start();
    // The application's filter sees the window's update requests and everybody's input.
    QCoreApplication::instance()->installEventFilter(this);
}

bool CFramePacer::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The window's own resize comes from the user too; a child's from a layout.
    if ((isInput(type) && watched->isWidgetType()) || (type == QEvent::Resize && watched == m_window)) {
        m_lastInput = m_clock.elapsed();
        if (m_deferred.isActive()) {
            // What waits shows with the input's own repaint.
            m_deferred.stop();
            // Posted rather than sent, so the input itself is handled first.
            QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        }
    }
    if (type != QEvent::UpdateRequest || watched != m_window || m_sending) {
        return false;
    }
    const qint64 now = m_clock.elapsed();
    const qint64 wait = m_lastPaint + m_minFrameMs - now;
    // With the last paint at 1000, the last input at 500 and a request at 1015, wait is 25 and the
    // request is held; had the input come at 900, it would pass at once.
    if (wait > 0 && now - m_lastInput >= kInputGraceMs) {
        // A running timer is left alone, so a steady stream of requests cannot push the paint
        // back.
        if (!m_deferred.isActive()) {
            m_deferred.start(static_cast<int>(wait), Qt::PreciseTimer, this);
        }
        return true; // the timer sends it again
    }
    m_deferred.stop();
    m_lastPaint = now;
    return false;
}

void CFramePacer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_deferred.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_deferred.stop();
    paintNow();
}

void CFramePacer::paintNow()
{
    // The filter lets this request through on m_sending and skips its own bookkeeping, so the
    // paint time is noted here.
    m_lastPaint = m_clock.elapsed();
    m_sending = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_window, &request);
    m_sending = false;
}
