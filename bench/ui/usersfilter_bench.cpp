// The connection list's events through the view with its filter, on a list of 10,000 sessions
// sorted by account, so a login moves its row: connect, log in, start a transfer, report
// progress, disconnect, then repaint. The baseline in the same run is the same list drawn by a
// plain tree view straight over the list's model, without the filter between them. A change of
// the filter text is measured against one pass of the filter rule over every session.
#include "OffscreenBenchmarks.h"
#include "views/ConnectionFilter.h"
#include "views/UsersListCtrl.h"
#include "views/ui/UsersListFilterModel.h"
#include "views/ui/UsersListModel.h"
#include "views/ui/UsersView.h"

#include <QApplication>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Goes into the full list's two-byte count, so it has to stay at or below 65,535. It also sets
// where the benchmark's own session ids start and the size the list must return to.
constexpr int kSessions = 10000;

// Builds a message payload in call order. Counts and text lengths go high byte first, ids and
// other numbers low byte first. Each call returns the object itself, so a chain can start on a
// temporary, which lives until the call taking it has returned.
struct Bytes
{
    std::vector<std::uint8_t> b;
    Bytes& u8(std::uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    Bytes& be16(std::uint16_t v)
    {
        // 10000 is 0x2710 and gives the bytes 27 10.
        return u8(static_cast<std::uint8_t>(v >> 8)).u8(static_cast<std::uint8_t>(v));
    }
    Bytes& le32(std::uint32_t v)
    {
        // Lowest byte first: 40000 is 0x9C40 and gives 40 9C 00 00.
        for (int i = 0; i < 4; ++i) {
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
        }
        return *this;
    }
    Bytes& le64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
        }
        return *this;
    }
    Bytes& text(const std::string& s)
    {
        // The length prefix counts bytes and holds at most 65,535.
        be16(static_cast<std::uint16_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
};

std::string addressOf(int i)
{
    return (i % 2 == 0 ? "192.168." : "10.0.") + std::to_string(i / 256 % 256) + "." +
           std::to_string(i % 256);
}

// Counts only the events the list accepts, so runEvents can tell when one was refused.
void apply(CUsersListCtrl& list, const Bytes& p, std::int64_t& applied)
{
    if (list.ParseUserControl(p.b.data(), p.b.size())) {
        ++applied;
    }
}

// Loads sessions with ids 1 to 10,000 in one message, then sets the sort.
void fill(CUsersListCtrl& list)
{
    Bytes full;
    full.u8(0).be16(kSessions);
    for (int i = 1; i <= kSessions; ++i) {
        full.le32(static_cast<std::uint32_t>(i))
            .text(addressOf(i))
            .le32(40000)
            .text("user" + std::to_string(i))
            .u8(0);
    }
    list.ParseUserControl(full.b.data(), full.b.size());
    list.SetSortColumn(1, 0);
}

// One session's life, ending where it started; returns the events applied.
std::int64_t oneSession(CUsersListCtrl& list, int n)
{
    // Ids run from 10001 to 11000, clear of the filled ones. They can repeat after 1,000 rounds
    // because each round ends by disconnecting its session.
    const auto id = static_cast<std::uint32_t>(kSessions + 1 + n % 1000);
    std::int64_t applied = 0;
    apply(list, Bytes().u8(1).u8(0).le32(id).text(addressOf(n)).le32(40001), applied);
    // Stepping by 7 spreads the logins over the sorted accounts: round 1 logs in as user7, round
    // 1500 as user500.
    apply(list, Bytes().u8(1).u8(1).le32(id).text("user" + std::to_string(n * 7 % kSessions)), applied);
    apply(list, Bytes().u8(1).u8(3).le32(id).u8(0x40 | 2).text("/srv/f.bin").text("/f.bin").le64(1 << 20),
          applied);
    apply(list, Bytes().u8(1).u8(4).le32(id).le64(4096), applied);
    apply(list, Bytes().u8(1).u8(2).le32(id), applied);
    return applied;
}

void runEvents(benchmark::State& state, CUsersListCtrl& list, UsersListModel& model, QTreeView& view)
{
    std::int64_t applied = 0;
    int n = 0;
    for (auto _ : state) {
        applied += oneSession(list, n++);
        // The model's pending changes are delivered before the repaint, so their cost falls inside
        // the timed round.
        model.FlushChanges();
        view.viewport()->repaint();
    }
    // Five events a round, so 200 rounds must give 1,000. As each session leaves again, the row
    // count must be back at its start.
    if (applied != state.iterations() * 5 || list.RowCount() != kSessions) {
        state.SkipWithError("the events were not all applied");
        return;
    }
    state.counters["events"] = static_cast<double>(applied);
    state.counters["rows_listed"] = list.RowCount();
    // Asks the view's own model, which for the filtered view counts only the rows let through.
    state.counters["rows_shown"] = view.model()->rowCount();
}

void BM_BaselinePlainView(benchmark::State& state)
{
    CUsersListCtrl list;
    UsersListModel model(list);
    QTreeView view;
    // Spares the tree view from measuring every row's height.
    view.setUniformRowHeights(true);
    view.setModel(&model);
    fill(list);
    view.resize(900, 300);
    view.show();
    runEvents(state, list, model, view);
}

void BM_FilteredView(benchmark::State& state, const char* filter)
{
    CUsersListCtrl list;
    CUsersView view(list, {});
    fill(list);
    view.SetFilterText(QString::fromUtf8(filter));
    view.resize(900, 300);
    view.show();
    // Flushes the source model, while the view paints from the filter on top of it.
    runEvents(state, list, *view.usersModel(), view);
}

void BM_FilteredViewNoFilter(benchmark::State& state)
{
    BM_FilteredView(state, "");
}

void BM_FilteredViewHalfShown(benchmark::State& state)
{
    // Matches the addresses of even numbers: 5,000 of the filled sessions, and every second
    // round's new one.
    BM_FilteredView(state, "192.168.");
}

void BM_ChangeFilterText(benchmark::State& state)
{
    CUsersListCtrl list;
    CUsersView view(list, {});
    fill(list);
    view.resize(900, 300);
    view.show();
    const char* texts[] = {"192.168.", "user1", "10.0."};
    std::int64_t shown = 0;
    int n = 0;
    for (auto _ : state) {
        // Neighbouring texts differ, also when the cycle wraps, so every round is a real change.
        view.SetFilterText(QString::fromUtf8(texts[n++ % 3]));
        shown += view.model()->rowCount();
        view.viewport()->repaint();
    }
    if (shown == 0) {
        state.SkipWithError("the filter let nothing through");
        return;
    }
    state.counters["rows_shown_avg"] = static_cast<double>(shown) / static_cast<double>(state.iterations());
}

void BM_BaselineFilterRulePass(benchmark::State& state)
{
    CUsersListCtrl list;
    fill(list);
    const char* texts[] = {"192.168.", "user1", "10.0."};
    std::int64_t shown = 0;
    int n = 0;
    for (auto _ : state) {
        // A fresh filter each round, so setting its text is part of the measured pass. The texts
        // and their order match BM_ChangeFilterText, which keeps the two averages comparable.
        CConnectionFilter filter;
        filter.SetText(texts[n++ % 3]);
        list.ForEachRow([&](std::size_t, const t_connection* connection) {
            shown += filter.Matches(*connection, false) ? 1 : 0;
        });
        benchmark::DoNotOptimize(shown);
    }
    state.counters["rows_shown_avg"] = static_cast<double>(shown) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_BaselinePlainView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilteredViewNoFilter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilteredViewHalfShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineFilterRulePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangeFilterText)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    RunOffscreenBenchmarks(argc, argv);
    return 0;
}
