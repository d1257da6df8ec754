#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into an orderly end: every open dialog, question and menu is
// closed as by Cancel (so nothing is sent), then the main window closes as the user would close
// it, saving its choices and closing the connection. A second signal ends the program at once.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class QSocketNotifier;

class QuitOnSignal : public QObject
{
    Q_OBJECT
public:
    // closeWindow runs once no dialog is left and every nested event loop has returned.
    explicit QuitOnSignal(std::function<void()> closeWindow, QObject* parent = nullptr);
    ~QuitOnSignal() override;

    // What a caught signal starts; public so tests can run it without one.
    void BeginQuit();

private:
    void step();

    std::function<void()> m_closeWindow;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_step;
    QElapsedTimer m_since;
    bool m_quitting = false;
};
