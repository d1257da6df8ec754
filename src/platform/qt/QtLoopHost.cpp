/*
 * Wakes the platform loop from Qt through two triggers, a readable descriptor and a timer, which
 * both end in Dispatch. Each dispatch, and each time Qt is about to block, sets the timer again
 * from the loop's next deadline.
 */
#include "platform/qt/QtLoopHost.h"

#include "platform/MessageLoop.h"

#include <QAbstractEventDispatcher>
#include <QThread>

QtLoopHost::QtLoopHost(QObject* parent)
    : QObject(parent), m_loop(CMessageLoop::ForThread()),
      m_notifier(static_cast<qintptr>(m_loop.PollFd()), QSocketNotifier::Read)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_notifier, &QSocketNotifier::activated, this, &QtLoopHost::Dispatch);
    connect(&m_timer, &QTimer::timeout, this, &QtLoopHost::Dispatch);
    // Handlers of Qt's own events (a click, a dialog) may set platform timers; catch them before
    // Qt goes to sleep.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread())) {
        m_aboutToBlock =
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &QtLoopHost::reschedule);
    }
    reschedule();
}

QtLoopHost::~QtLoopHost()
{
    disconnect(m_aboutToBlock);
}

void QtLoopHost::Dispatch()
{
    m_loop.DispatchPending();
    reschedule();
}

void QtLoopHost::reschedule()
{
    const int ms = m_loop.MillisecondsToNextTimer();
    if (ms < 0) {
        m_timer.stop();
        return;
    }
    // Only an earlier deadline restarts the timer: with 500 ms left and 200 needed it restarts at
    // 200. With 200 left and 500 needed it fires early, and Dispatch reschedules.
    if (!m_timer.isActive() || m_timer.remainingTime() > ms) {
        m_timer.start(ms);
    }
}
