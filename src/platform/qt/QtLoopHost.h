#pragma once
// Runs the thread's CMessageLoop inside Qt's event loop, including the nested loops of modal
// dialogs: the loop's descriptor drives a socket notifier, its next timer a single-shot QTimer,
// and the deadline is read again each time Qt is about to wait.

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

class CMessageLoop;

class QtLoopHost : public QObject
{
    Q_OBJECT
public:
    explicit QtLoopHost(QObject* parent = nullptr);
    ~QtLoopHost() override;

    // Delivers what is pending now and reschedules the timer.
    void Dispatch();

private:
    void reschedule();

    CMessageLoop& m_loop;
    QSocketNotifier m_notifier;
    QTimer m_timer;
    QMetaObject::Connection m_aboutToBlock;
};
