// How long the GUI thread stalls while the stand-in loads the window, against the same window
// connected to a quiet stand-in. A 1 ms timer on the GUI thread measures the gaps between its
// ticks; the longest gap is the stall. Loads: 1,000 transferring sessions with progress every
// second at 1,000 and 10,000 log lines a second (with the window's memory over the minute),
// also with the log tools' text filter on (the traffic graph is shown in every run); one log
// line of 16 MiB; one full connection list of 65,535 sessions; the users dialog opening over
// 65,535 users. Each load is checked by counters: a load that did not happen fails the
// benchmark instead of reporting a figure.

#include "OffscreenBenchmarks.h"
#include "app/MainWindow.h"
#include "local/Options.h"
#include "platform/qt/QtLoopHost.h"
#include "session/MainFrame.h"
#include "views/UsersListCtrl.h"
#include "views/ui/LogToolsBar.h"
#include "views/ui/StatusView.h"
#include "views/ui/TrafficGraph.h"
#include "views/ui/UsersView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return 0;
}

void waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

void pumpFor(int ms)
{
    waitFor([] { return false; }, ms);
}

// The stand-in as a child process, with its once-a-second backlog line read back.
class Standin
{
public:
    explicit Standin(QStringList args)
    {
        args << "--port"
             << "0"
             << "--no-state-file"
             << "--quiet"
             << "--print-backlog"
             << "--seed"
             << "3";
        m_process.start(QStringLiteral(QUARROW_STANDIN_PATH), args);
        m_process.waitForStarted();
        waitFor(
            [&] {
                Read();
                return m_port != 0;
            },
            10000);
    }
    ~Standin()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    Standin(const Standin&) = delete;
    Standin& operator=(const Standin&) = delete;

    int Port() const { return m_port; }
    // The latest figures: backlog, sent, sessions, transferring.
    long long Figure(const char* name)
    {
        Read();
        return m_figures[name];
    }

private:
    void Read()
    {
        m_out += m_process.readAllStandardOutput();
        int end = 0;
        while ((end = m_out.indexOf('\n')) >= 0) {
            const QByteArray line = m_out.left(end);
            m_out.remove(0, end + 1);
            if (line.startsWith("listening on ")) {
                m_port = line.mid(line.lastIndexOf(':') + 1).toInt();
            } else if (line.startsWith("backlog ")) {
                const QList<QByteArray> words = line.split(' ');
                for (int i = 0; i + 1 < words.size(); i += 2) {
                    m_figures[words[i].toStdString()] = words[i + 1].toLongLong();
                }
            }
        }
    }

    QProcess m_process;
    QByteArray m_out;
    int m_port = 0;
    std::map<std::string, long long> m_figures;
};

// The window, connected at once to the stand-in.
struct Window
{
    explicit Window(int port)
    {
        auto options = std::make_unique<COptions>((dir.path() + "/i.xml").toStdString(),
                                                  (dir.path() + "/i.key").toStdString());
        options->SetOptionNumber(COptions::LastServerPort, port);
        options->SetOptionNumber(COptions::AlwaysUseLastServer, 1);
        window = std::make_unique<MainWindow>(std::move(options));
        window->resize(1000, 700);
        // The graph starts hidden; these loads measure the window with it shown.
        window->findChild<QAction*>(QStringLiteral("trafficGraph"))->setChecked(true);
        window->show();
    }
    ~Window() { window.reset(); }

    CUsersListCtrl& list() const { return window->usersView()->list(); }
    int TransferringRows() const
    {
        int rows = 0;
        for (int row = 0; row < list().RowCount(); ++row) {
            rows += list().ConnectionAt(row)->transferMode != 0 ? 1 : 0;
        }
        return rows;
    }
    std::map<std::int32_t, std::int64_t> Offsets() const
    {
        std::map<std::int32_t, std::int64_t> offsets;
        for (int row = 0; row < list().RowCount(); ++row) {
            const t_connection* c = list().ConnectionAt(row);
            offsets[c->id] = c->currentOffset;
        }
        return offsets;
    }

    QTemporaryDir dir;
    QtLoopHost host;
    std::unique_ptr<MainWindow> window;
};

// Gaps between the ticks of a 1 ms timer on the GUI thread.
class StallProbe
{
public:
    StallProbe()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_gaps.push_back(now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_tick.start(1);
    }
    double ElapsedSeconds() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e9; }
    void Report(benchmark::State& state)
    {
        m_tick.stop();
        std::sort(m_gaps.begin(), m_gaps.end());
        const double maxMs = m_gaps.empty() ? 0 : static_cast<double>(m_gaps.back()) / 1e6;
        const double p99Ms = m_gaps.empty() ? 0 : static_cast<double>(m_gaps[m_gaps.size() * 99 / 100]) / 1e6;
        state.counters["max_stall_ms"] = maxMs;
        state.counters["p99_gap_ms"] = p99Ms;
        state.SetIterationTime(ElapsedSeconds());
    }

private:
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    std::vector<qint64> m_gaps;
};

// The log filter of the filtered loads: it lets the download commands through.
constexpr const char* kLogFilterText = "RETR";

struct SessionLoad
{
    int logLinesPerSecond;
    int sessions;
    // The log tools' bar open with a text filter that lets some lines through and holds the
    // rest back in the history.
    bool logFiltered = false;
};

// Sessions that transfer and report progress every second, with log lines on top. The window
// is measured once every session transfers; memory is read ten seconds in and at the end.
void RunSessionLoad(benchmark::State& state, SessionLoad load)
{
    QStringList args{"--log-lines-per-second", QString::number(load.logLinesPerSecond)};
    if (load.sessions > 0) {
        args << "--sessions-per-second" << QString::number(load.sessions) << "--max-sessions"
             << QString::number(load.sessions) << "--session-seconds"
             << "3600"
             << "--progress-interval-ms"
             << "1000";
    } else {
        args << "--max-sessions"
             << "0";
    }
    Standin standin(args);
    Window w(standin.Port());
    w.window->Start();
    waitFor([&] { return w.window->frame().IsLoggedOn(); }, 10000);
    waitFor([&] { return w.TransferringRows() >= load.sessions; }, 20000);
    if (load.logFiltered) {
        w.window->statusView()->OpenTools();
        auto* field =
            w.window->statusView()->toolsBar()->findChild<QLineEdit*>(QStringLiteral("logTextFilter"));
        if (field == nullptr) {
            state.SkipWithError("no text filter field in the log tools");
            return;
        }
        field->setText(QString::fromLatin1(kLogFilterText));
    }
    pumpFor(1000);

    for (auto _ : state) {
        const auto offsetsBefore = w.Offsets();
        const long long sentBefore = standin.Figure("sent");
        const long long backlogBefore = standin.Figure("backlog");
        StallProbe probe;
        const long rssStart = residentKiB();
        pumpFor(std::min(10000, static_cast<int>(state.range(0))));
        const long rssAfter10s = residentKiB();
        pumpFor(static_cast<int>(state.range(0)) - 10000);
        const long rssEnd = residentKiB();
        const double seconds = probe.ElapsedSeconds();
        probe.Report(state);
        const bool graphShown = w.window->trafficGraph()->isVisible();
        const bool filterOn = w.window->statusView()->tools().Filter().text == kLogFilterText;
        state.counters["traffic_graph_shown"] = graphShown ? 1 : 0;
        state.counters["log_filter_on"] = filterOn ? 1 : 0;
        if (!graphShown || filterOn != load.logFiltered) {
            state.SkipWithError("the traffic graph is hidden or the log filter is not as asked");
        }

        int progressed = 0;
        for (const auto& [id, offset] : w.Offsets()) {
            auto it = offsetsBefore.find(id);
            progressed += it != offsetsBefore.end() && offset > it->second ? 1 : 0;
        }
        const double readKiBPerSecond =
            static_cast<double>(standin.Figure("sent") - sentBefore) / 1024.0 / seconds;
        state.counters["rows"] = w.list().RowCount();
        state.counters["rows_progressed"] = progressed;
        state.counters["read_KiB_per_s"] = readKiBPerSecond;
        state.counters["backlog_growth_KiB"] =
            static_cast<double>(standin.Figure("backlog") - backlogBefore) / 1024.0;
        state.counters["rss_growth_first_10s_MiB"] = static_cast<double>(rssAfter10s - rssStart) / 1024.0;
        state.counters["rss_growth_after_10s_MiB"] = static_cast<double>(rssEnd - rssAfter10s) / 1024.0;
        // A log line of the stand-in is some 60 bytes on the wire.
        if (progressed < load.sessions || w.list().RowCount() < load.sessions ||
            readKiBPerSecond < load.logLinesPerSecond * 40.0 / 1024.0) {
            state.SkipWithError("the load did not happen: too few sessions progressed or too few bytes read");
        }
    }
}

void BM_Baseline_QuietServer(benchmark::State& state)
{
    RunSessionLoad(state, {0, 0});
}
void BM_1000LinesPerSecond_1000Sessions(benchmark::State& state)
{
    RunSessionLoad(state, {1000, 1000});
}
void BM_10000LinesPerSecond_1000Sessions(benchmark::State& state)
{
    RunSessionLoad(state, {10000, 1000});
}
void BM_1000LinesPerSecond_1000Sessions_LogFiltered(benchmark::State& state)
{
    RunSessionLoad(state, {1000, 1000, true});
}
void BM_10000LinesPerSecond_1000Sessions_LogFiltered(benchmark::State& state)
{
    RunSessionLoad(state, {10000, 1000, true});
}

// From the start of the window: it logs on and the stand-in sends one log line of 16 MiB.
void BM_OneLogLineOf16MiB(benchmark::State& state)
{
    constexpr long long kLine = 0xFFFFFE;
    Standin standin(
        {"--max-sessions", "0", "--log-lines-per-second", "0", "--long-log-line", QString::number(kLine)});
    for (auto _ : state) {
        Window w(standin.Port());
        StallProbe probe;
        w.window->Start();
        waitFor([&] { return w.window->frame().IsLoggedOn(); }, 10000);
        waitFor([&] { return standin.Figure("sent") >= kLine && standin.Figure("backlog") == 0; }, 20000);
        pumpFor(static_cast<int>(state.range(0)));
        probe.Report(state);
        state.counters["read_MiB"] = static_cast<double>(standin.Figure("sent")) / 1048576.0;
        if (standin.Figure("sent") < kLine) {
            state.SkipWithError("the long line was not read");
        }
    }
}

// From the start of the window: it logs on and receives the full list of 65,535 sessions, all
// transferring, with progress every second after it.
void BM_FullListOf65535Sessions(benchmark::State& state)
{
    constexpr int kSessions = 65535;
    Standin standin({"--sessions-per-second", "100000", "--max-sessions", QString::number(kSessions),
                     "--session-seconds", "3600", "--progress-interval-ms", "1000", "--log-lines-per-second",
                     "0"});
    waitFor([&] { return standin.Figure("transferring") >= kSessions; }, 30000);
    for (auto _ : state) {
        Window w(standin.Port());
        StallProbe probe;
        w.window->Start();
        waitFor([&] { return w.list().RowCount() >= kSessions; }, 20000);
        pumpFor(static_cast<int>(state.range(0)));
        probe.Report(state);
        state.counters["rows"] = w.list().RowCount();
        if (w.list().RowCount() < kSessions) {
            state.SkipWithError("the full list did not arrive");
        }
    }
}

// After logging on: the users command fetches 65,535 users and the dialog opens over them.
void BM_UsersDialogOver65535Users(benchmark::State& state)
{
    constexpr int kUsers = 65535;
    Standin standin(
        {"--max-sessions", "0", "--log-lines-per-second", "0", "--generated-users", QString::number(kUsers)});
    Window w(standin.Port());
    w.window->Start();
    waitFor([&] { return w.window->frame().IsLoggedOn(); }, 10000);
    pumpFor(500);
    for (auto _ : state) {
        StallProbe probe;
        QElapsedTimer sinceCommand;
        double openMs = -1;
        int listed = 0;
        // The dialog runs modally; this timer fires inside its loop, notes it and closes it.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) {
                return;
            }
            openMs = static_cast<double>(sinceCommand.nsecsElapsed()) / 1e6;
            for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
                if (view->model() != nullptr) {
                    listed = std::max(listed, view->model()->rowCount());
                }
            }
            watch.stop();
            dialog->reject();
        });
        watch.start(5);
        sinceCommand.start();
        w.window->frame().OnUsersCommand();
        waitFor([&] { return openMs >= 0; }, 60000);
        pumpFor(500);
        probe.Report(state);
        state.counters["dialog_open_ms"] = openMs;
        state.counters["users_listed"] = listed;
        if (openMs < 0 || listed < kUsers) {
            state.SkipWithError("the dialog did not open over every user");
        }
    }
}

} // namespace

BENCHMARK(BM_Baseline_QuietServer)->Arg(15000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_1000LinesPerSecond_1000Sessions)
    ->Arg(60000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_10000LinesPerSecond_1000Sessions)
    ->Arg(60000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_1000LinesPerSecond_1000Sessions_LogFiltered)
    ->Arg(60000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_10000LinesPerSecond_1000Sessions_LogFiltered)
    ->Arg(60000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneLogLineOf16MiB)->Arg(3000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullListOf65535Sessions)
    ->Arg(5000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsersDialogOver65535Users)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    RunOffscreenBenchmarks(argc, argv);
    return 0;
}
