// How long the GUI thread stalls while the stand-in floods the window with log lines and
// session progress, against the same window connected to a quiet stand-in. A 1 ms timer on the
// GUI thread measures the gaps between its ticks; the longest gap above 1 ms is the stall.
#include "local/Options.h"
#include "platform/qt/QtLoopHost.h"
#include "session/MainFrame.h"
#include "views/ui/MainWindow.h"
#include "views/ui/UsersView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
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

struct Load
{
    int logLinesPerSecond;
    int sessions;
};

void RunStallMeasurement(benchmark::State& state, Load load)
{
    QTemporaryDir dir;
    QProcess standin;
    QStringList args{"--port", "0", "--no-state-file", "--quiet", "--seed", "3"};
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
    args << "--log-lines-per-second" << QString::number(load.logLinesPerSecond);
    standin.start(QStringLiteral(QUARROW_STANDIN_PATH), args);
    standin.waitForStarted();
    QByteArray out;
    waitFor(
        [&] {
            standin.waitForReadyRead(50);
            out += standin.readAllStandardOutput();
            return out.contains('\n');
        },
        10000);
    const int port = out.mid(out.lastIndexOf(':') + 1).trimmed().toInt();

    auto options = std::make_unique<COptions>((dir.path() + "/i.xml").toStdString(),
                                              (dir.path() + "/i.key").toStdString());
    options->SetOptionNumber(COptions::LastServerPort, port);
    options->SetOptionNumber(COptions::AlwaysUseLastServer, 1);
    QtLoopHost host;
    MainWindow window(std::move(options));
    window.resize(1000, 700);
    window.show();
    window.Start();
    waitFor([&] { return window.frame().IsLoggedOn(); }, 10000);
    // Let the sessions arrive before measuring.
    waitFor([&] { return window.usersView()->model()->rowCount() >= load.sessions; }, 15000);
    waitFor([] { return false; }, 1000);

    for (auto _ : state) {
        const long rssBefore = residentKiB();
        std::vector<qint64> gaps;
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            gaps.push_back(now - last);
            last = now;
        });
        tick.start(1);
        waitFor([] { return false; }, static_cast<int>(state.range(0)));
        tick.stop();
        std::sort(gaps.begin(), gaps.end());
        const double maxMs = gaps.empty() ? 0 : static_cast<double>(gaps.back()) / 1e6;
        const double p99Ms = gaps.empty() ? 0 : static_cast<double>(gaps[gaps.size() * 99 / 100]) / 1e6;
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        state.counters["max_stall_ms"] = maxMs;
        state.counters["p99_gap_ms"] = p99Ms;
        state.counters["rss_growth_MiB"] = static_cast<double>(residentKiB() - rssBefore) / 1024.0;
        state.counters["rows"] = window.usersView()->model()->rowCount();
    }
    standin.kill();
    standin.waitForFinished();
}

void BM_Baseline_QuietServer(benchmark::State& state)
{
    RunStallMeasurement(state, {0, 0});
}
void BM_1000LinesPerSecond_1000Sessions(benchmark::State& state)
{
    RunStallMeasurement(state, {1000, 1000});
}
void BM_10000LinesPerSecond_1000Sessions(benchmark::State& state)
{
    RunStallMeasurement(state, {10000, 1000});
}

} // namespace

BENCHMARK(BM_Baseline_QuietServer)->Arg(5000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_1000LinesPerSecond_1000Sessions)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_10000LinesPerSecond_1000Sessions)
    ->Arg(20000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
