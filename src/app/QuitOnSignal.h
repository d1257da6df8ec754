#pragma once
// Turns SIGINT and SIGTERM into an orderly close of the main window (so its choices are saved
// and the connection is closed), through a self-pipe watched by the event loop.

#include <QObject>
#include <functional>

class QSocketNotifier;

class QuitOnSignal : public QObject
{
    Q_OBJECT
public:
    explicit QuitOnSignal(std::function<void()> onSignal, QObject* parent = nullptr);
    ~QuitOnSignal() override;

private:
    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};
