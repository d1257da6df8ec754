#include "app/QuitOnSignal.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Past this, the window is closed even if some nested loop has not returned yet: closing quits
// every loop, and the program must end within a second of being asked.
constexpr int kUnwindLimitMs = 700;

int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_caught = 0;

extern "C" void onQuitSignal(int signo)
{
    if (g_caught != 0) {
        // Asked twice: end now, as the signal's default would have.
        std::signal(signo, SIG_DFL);
        std::raise(signo);
        return;
    }
    g_caught = 1;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
}

} // namespace

QuitOnSignal::QuitOnSignal(std::function<void()> closeWindow, QObject* parent)
    : QObject(parent), m_closeWindow(std::move(closeWindow))
{
    // A dialog that refuses to close for now (a key being generated) is asked again shortly.
    m_step.setSingleShot(true);
    m_step.setInterval(5);
    connect(&m_step, &QTimer::timeout, this, &QuitOnSignal::step);
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
        }
        BeginQuit();
    });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signo : kSignals) {
        sigaction(signo, &action, nullptr);
    }
}

QuitOnSignal::~QuitOnSignal()
{
    for (int signo : kSignals) {
        std::signal(signo, SIG_DFL);
    }
    if (g_pipe[0] >= 0) {
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
    }
}

void QuitOnSignal::BeginQuit()
{
    if (m_quitting) {
        return;
    }
    m_quitting = true;
    m_since.start();
    step();
}

void QuitOnSignal::step()
{
    // Innermost first: a menu, then the topmost modal dialog. Each closes as by Cancel; the code
    // that ran it sees a cancelled dialog and sends nothing.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        m_step.start();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
        m_step.start();
        return;
    }
    // Closing the window while a dialog's loop is still unwinding would end the session under it.
    if (QThread::currentThread()->loopLevel() > 1 && m_since.elapsed() < kUnwindLimitMs) {
        m_step.start();
        return;
    }
    if (m_closeWindow) {
        m_closeWindow();
    }
}
