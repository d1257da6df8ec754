// The status log's append path, one server line at a time, from the call to the repainted view:
// cut, batch, insert with its formats, trim to the log's limits, follow the end, paint. Lines of
// 100 characters to the protocol's 16 MiB, into a fresh log (cold) and into a full one (warm).
// The baseline in the same run is the least any log must do for the line: take its bytes once,
// and insert the shown part as plain text into an equally full plain text edit, trimmed the same
// way and painted.
#include "OffscreenBenchmarks.h"
#include "views/StatusLogText.h"
#include "views/ui/StatusCtrl.h"
#include "views/ui/StatusView.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kProtocolLongest = 16777215 - 1; // a log message's text: the type byte goes first

std::string lineOf(std::size_t length, char fill)
{
    std::string line(length, fill);
    // Words, so that the view wraps the line as it would a real one.
    for (std::size_t i = 60; i < length; i += 61) {
        line[i] = ' ';
    }
    return line;
}

// How many lines of this length a full log holds: its 1000 lines or its 1,000,000 characters.
int fullLogLines(std::size_t length)
{
    const std::size_t shown = Utf16Length(ShownLogText(lineOf(length, 'f')));
    return static_cast<int>(std::min<std::size_t>(kStatusLogMaxLines, kStatusLogTextLimit / (shown + 1)));
}

void setCounters(benchmark::State& state, std::int64_t appended, std::int64_t maxCharacters,
                 std::int64_t lines)
{
    state.counters["lines_appended"] = static_cast<double>(appended);
    state.counters["doc_chars_max"] = static_cast<double>(maxCharacters);
    state.counters["doc_lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

std::unique_ptr<CStatusCtrl> shownLog()
{
    auto ctrl = std::make_unique<CStatusCtrl>();
    ctrl->resize(900, 400);
    ctrl->show();
    return ctrl;
}

// One server line into the log, as the dispatch hands it over, through to the painted view.
void appendOne(CStatusCtrl& ctrl, const std::string& line, int type)
{
    ctrl.AddLine(line, type);
    ctrl.FlushNow(); // the timer's flush, so every line is one append
    ctrl.ScrollNow();
    ctrl.viewport()->repaint();
}

// The same through the whole pane, as the main window hands a line over: the history and the
// filter of the log tools first, then the log.
void BM_StatusPaneAppendWarm(benchmark::State& state)
{
    const auto length = static_cast<std::size_t>(state.range(0));
    const std::string line = lineOf(length, 'n');
    const std::string filler = lineOf(length, 'f');
    const int full = fullLogLines(length);
    CStatusView pane;
    pane.resize(900, 430);
    pane.show();
    CStatusCtrl& ctrl = *pane.ctrl();
    for (int i = 0; i < full; ++i) {
        pane.AddLine(filler, i % 4);
    }
    ctrl.FlushNow();
    ctrl.ScrollNow();
    QCoreApplication::processEvents();
    if (ctrl.LineCount() != full) {
        state.SkipWithError("the warm log is not full");
        return;
    }
    std::int64_t appended = 0;
    std::int64_t maxCharacters = 0;
    for (auto _ : state) {
        pane.AddLine(line, static_cast<int>(appended % 4));
        ctrl.FlushNow();
        ctrl.ScrollNow();
        ctrl.viewport()->repaint();
        if (!ctrl.document()->lastBlock().text().startsWith(QLatin1Char('n')) || ctrl.LineCount() != full) {
            state.SkipWithError(
                "the line was not appended as the last one, or the log did not keep its size");
            return;
        }
        ++appended;
        maxCharacters = std::max<std::int64_t>(maxCharacters, ctrl.document()->characterCount());
    }
    if (pane.tools().History().Count() < static_cast<std::size_t>(full)) {
        state.SkipWithError("the history did not keep the lines");
        return;
    }
    setCounters(state, appended, maxCharacters, ctrl.LineCount());
}

void BM_StatusLogAppend(benchmark::State& state, bool warm)
{
    const auto length = static_cast<std::size_t>(state.range(0));
    const std::string line = lineOf(length, 'n');
    const std::string filler = lineOf(length, 'f');
    const int full = fullLogLines(length);
    std::unique_ptr<CStatusCtrl> ctrl = shownLog();
    if (warm) {
        for (int i = 0; i < full; ++i) {
            ctrl->AddLine(filler, i % 4);
        }
        ctrl->FlushNow();
        ctrl->ScrollNow();
        QCoreApplication::processEvents();
        if (ctrl->LineCount() != full) {
            state.SkipWithError("the warm log is not full");
            return;
        }
    }
    std::int64_t appended = 0;
    std::int64_t maxCharacters = 0;
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            ctrl = shownLog();
            state.ResumeTiming();
        }
        const int before = ctrl->LineCount();
        appendOne(*ctrl, line, static_cast<int>(appended % 4));
        const QTextBlock last = ctrl->document()->lastBlock();
        if (!last.text().startsWith(QLatin1Char('n')) || (!warm && ctrl->LineCount() != before + 1) ||
            (warm && ctrl->LineCount() != full)) {
            state.SkipWithError(
                "the line was not appended as the last one, or the log did not keep its size");
            return;
        }
        ++appended;
        maxCharacters = std::max<std::int64_t>(maxCharacters, ctrl->document()->characterCount());
        if (maxCharacters > kStatusLogTextLimit + 1) {
            state.SkipWithError("the log holds more than its character limit");
            return;
        }
    }
    setCounters(state, appended, maxCharacters, ctrl->LineCount());
}

void BM_StatusLogAppendCold(benchmark::State& state)
{
    BM_StatusLogAppend(state, false);
}

void BM_StatusLogAppendWarm(benchmark::State& state)
{
    BM_StatusLogAppend(state, true);
}

// Baseline: one copy of the line's bytes, and the shown part inserted as plain text at the end of
// a plain text edit holding as much, the oldest line removed, scrolled to the end and painted.
void BM_BaselinePlainAppend(benchmark::State& state, bool warm)
{
    const auto length = static_cast<std::size_t>(state.range(0));
    const std::string line = lineOf(length, 'n');
    const std::size_t shownUnits = std::min(length, kStatusLogLineLimit);
    const int full = fullLogLines(length);
    auto makeEdit = [] {
        auto edit = std::make_unique<QPlainTextEdit>();
        edit->setReadOnly(true);
        edit->resize(900, 400);
        edit->show();
        return edit;
    };
    std::unique_ptr<QPlainTextEdit> edit = makeEdit();
    const QString fillerText = QString::fromStdString(lineOf(shownUnits, 'f'));
    if (warm) {
        for (int i = 0; i < full; ++i) {
            edit->appendPlainText(fillerText);
        }
        QCoreApplication::processEvents();
    }
    std::string received(length, '\0');
    std::int64_t appended = 0;
    std::int64_t maxCharacters = 0;
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            edit = makeEdit();
            state.ResumeTiming();
        }
        std::memcpy(received.data(), line.data(), length);
        benchmark::DoNotOptimize(received.data());
        QTextCursor end(edit->document());
        end.movePosition(QTextCursor::End);
        if (!edit->document()->isEmpty()) {
            end.insertBlock();
        }
        end.insertText(QString::fromUtf8(received.data(), static_cast<qsizetype>(shownUnits)));
        if (warm) {
            QTextCursor head(edit->document());
            head.setPosition(edit->document()->firstBlock().length(), QTextCursor::KeepAnchor);
            head.removeSelectedText();
        }
        edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
        edit->viewport()->repaint();
        ++appended;
        maxCharacters = std::max<std::int64_t>(maxCharacters, edit->document()->characterCount());
    }
    if (!edit->document()->lastBlock().text().startsWith(QLatin1Char('n'))) {
        state.SkipWithError("the baseline did not append");
        return;
    }
    setCounters(state, appended, maxCharacters, edit->document()->blockCount());
}

void BM_BaselinePlainAppendCold(benchmark::State& state)
{
    BM_BaselinePlainAppend(state, false);
}

void BM_BaselinePlainAppendWarm(benchmark::State& state)
{
    BM_BaselinePlainAppend(state, true);
}

void lineLengths(benchmark::internal::Benchmark* b)
{
    for (const std::int64_t length :
         {100LL, 1000LL, 10000LL, 1000000LL, static_cast<long long>(kProtocolLongest)}) {
        b->Arg(length);
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_StatusLogAppendCold)->Apply(lineLengths);
BENCHMARK(BM_BaselinePlainAppendCold)->Apply(lineLengths);
BENCHMARK(BM_StatusLogAppendWarm)->Apply(lineLengths);
BENCHMARK(BM_BaselinePlainAppendWarm)->Apply(lineLengths);
BENCHMARK(BM_StatusPaneAppendWarm)->Apply(lineLengths);

} // namespace

int main(int argc, char** argv)
{
    RunOffscreenBenchmarks(argc, argv);
    return 0;
}
