// The connection list with 10,000 sessions and the status log's batched output, each beside a
// baseline that only copies or scans the same bytes.

#include "PayloadBytes.h"
#include "views/StatusLogWriter.h"
#include "views/UsersListCtrl.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Builds byte payloads for a session list and its progress updates and feeds them to
// CUsersListCtrl inside timed loops; log lines go through CStatusLogWriter the same way. fullList
// and progressBatch both take their IDs from idOf, so each progress entry names a session the full
// list has created, and a list has to parse fullList before it gets a batch. Payloads, log lines
// and the lists that are reused across iterations are set up ahead of the loops, which keeps their
// cost out of the timings.
constexpr int kConnections = 10000;

// The IDs rise with i and are distinct, with gaps of 7: 0 gives 100000, 1 gives 100007 and 9999
// gives 169993.
std::int32_t idOf(int i)
{
    return 100000 + i * 7;
}

// A full list of transferring sessions, in an order that is not the ID order.
const std::vector<std::uint8_t>& fullList()
{
    // Built once, on the first call, and shared by the benchmarks; they fetch the reference before
    // their loops, so building it is not timed.
    static const std::vector<std::uint8_t> payload = [] {
        std::vector<std::uint8_t> out{0};
        put16(out, kConnections);
        for (int n = 0; n < kConnections; ++n) {
            // 7919 and 10,000 have no common factor, so n runs through each i exactly once in a
            // scattered order: n = 0, 1, 2 gives i = 0, 7919, 5838. A multiplier sharing a factor
            // with kConnections would repeat some IDs and leave others out.
            const int i = (n * 7919) % kConnections;
            put32(out, static_cast<std::uint32_t>(idOf(i)));
            putText(out, "192.168." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256));
            put32(out, 50000);
            // With 997 names for 10,000 sessions, each account is shared by 10 or 11 of them, so a
            // sort by account meets many equal keys.
            putText(out, "user" + std::to_string(i % 997));
            out.push_back(0x63);
            putText(out, "D:\\ftp\\data\\file" + std::to_string(i) + ".bin");
            putText(out, "/data/file" + std::to_string(i) + ".bin");
            put64(out, 0);
            put64(out, 1000000000);
        }
        return out;
    }();
    return payload;
}

// Makes a two-byte header and then 12 bytes for each session, 4 of ID and 8 of offset, 120,002
// bytes in all.
std::vector<std::uint8_t> progressBatch(std::uint64_t step)
{
    std::vector<std::uint8_t> out{1, 4};
    for (int i = 0; i < kConnections; ++i) {
        put32(out, static_cast<std::uint32_t>(idOf(i)));
        // As i stays below 65536, batches of different steps share no offset: step 1 covers 65536
        // to 75535, step 2 covers 131072 to 141071.
        put64(out, step * 65536 + static_cast<std::uint64_t>(i));
    }
    return out;
}

void BM_FullListParseSortTexts(benchmark::State& state)
{
    const auto& payload = fullList();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new list in each iteration, so every pass parses into an empty list. The sort column
        // is set after the parse, which makes the list reorder 10,000 rows it already holds.
        CUsersListCtrl list;
        list.ParseUserControl(payload.data(), payload.size());
        list.SetSortColumn(kColumnAccount, 0);
        for (int row = 0; row < list.RowCount(); ++row) {
            for (int column = 0; column < kColumnCount; ++column) {
                bytes += list.CellText(row, column).size();
            }
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * kConnections);
}
BENCHMARK(BM_FullListParseSortTexts)->Unit(benchmark::kMillisecond);

// Baseline: copy the payload and walk its bytes once, plus a map insert of the same IDs.
void BM_FullListBaselineCopyScanMapInsert(benchmark::State& state)
{
    const auto& payload = fullList();
    for (auto _ : state) {
        std::vector<std::uint8_t> copy(payload);
        std::uint64_t sum = 0;
        for (std::uint8_t b : copy) {
            sum += b;
        }
        std::map<std::int32_t, std::uint64_t> ids;
        for (int i = 0; i < kConnections; ++i) {
            // The IDs go in with the same scattered order as in the payload. Storing sum ties the
            // byte scan to ids, which DoNotOptimize keeps alive, so the scan cannot be dropped as
            // unused.
            ids.emplace(idOf((i * 7919) % kConnections), sum);
        }
        benchmark::DoNotOptimize(ids);
    }
    state.SetItemsProcessed(state.iterations() * kConnections);
}
BENCHMARK(BM_FullListBaselineCopyScanMapInsert)->Unit(benchmark::kMillisecond);

// One progress batch with an entry for every session.
void BM_ProgressBatch(benchmark::State& state)
{
    CUsersListCtrl list;
    list.ParseUserControl(fullList().data(), fullList().size());
    // The loop alternates between two batches so that each one brings offsets that differ from
    // those the list holds; repeating one batch would change nothing after its first pass.
    const std::vector<std::uint8_t> batches[2] = {progressBatch(1), progressBatch(2)};
    std::size_t n = 0;
    for (auto _ : state) {
        const auto& batch = batches[n++ & 1];
        benchmark::DoNotOptimize(list.ParseUserControl(batch.data(), batch.size()));
    }
    state.SetItemsProcessed(state.iterations() * kConnections);
    state.counters["formattings_per_entry"] = static_cast<double>(list.TextFormatCount()) / kConnections;
}
BENCHMARK(BM_ProgressBatch)->Unit(benchmark::kMicrosecond);

// The batch, then every row's texts drawn twice, as a view showing all rows would.
void BM_ProgressBatchAndDrawAll(benchmark::State& state)
{
    CUsersListCtrl list;
    list.ParseUserControl(fullList().data(), fullList().size());
    const std::vector<std::uint8_t> batches[2] = {progressBatch(1), progressBatch(2)};
    std::size_t n = 0;
    std::size_t bytes = 0;
    // Taken after the full list is parsed, so the counter below leaves out whatever the setup
    // formatted.
    const std::uint64_t before = list.TextFormatCount();
    for (auto _ : state) {
        const auto& batch = batches[n++ & 1];
        list.ParseUserControl(batch.data(), batch.size());
        list.TakeChangedRows();
        // Two columns in two passes make 4 CellText calls per entry and batch, the figure to read
        // formattings_per_entry against. Nothing changes between the passes, so the second asks
        // for the same texts again.
        for (int pass = 0; pass < 2; ++pass) {
            for (int row = 0; row < list.RowCount(); ++row) {
                bytes += list.CellText(row, kColumnProgress).size() + list.CellText(row, kColumnSpeed).size();
            }
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * kConnections);
    state.counters["formattings_per_entry"] = static_cast<double>(list.TextFormatCount() - before) /
                                              (static_cast<double>(state.iterations()) * kConnections);
}
BENCHMARK(BM_ProgressBatchAndDrawAll)->Unit(benchmark::kMicrosecond);

// Baseline: decode the same entries and find each ID in a map of the sessions.
void BM_ProgressBaselineScanMapFind(benchmark::State& state)
{
    std::map<std::int32_t, std::uint64_t> ids;
    for (int i = 0; i < kConnections; ++i) {
        ids.emplace(idOf(i), 0);
    }
    const std::vector<std::uint8_t> batch = progressBatch(1);
    for (auto _ : state) {
        // The bound admits whole entries only: the last one starts at 119990 and ends exactly at
        // 120002.
        for (std::size_t pos = 2; pos + 12 <= batch.size(); pos += 12) {
            std::int32_t id;
            std::uint64_t offset;
            std::memcpy(&id, &batch[pos], 4);
            // Copied with memcpy because the 8-byte offsets are not aligned: the first one starts
            // at byte 6.
            std::memcpy(&offset, &batch[pos + 4], 8);
            auto it = ids.find(id);
            if (it != ids.end()) {
                it->second = offset;
            }
        }
        benchmark::DoNotOptimize(ids);
    }
    state.SetItemsProcessed(state.iterations() * kConnections);
}
BENCHMARK(BM_ProgressBaselineScanMapFind)->Unit(benchmark::kMicrosecond);

const std::vector<std::string>& logLines()
{
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> out;
        for (int i = 0; i < 1000; ++i) {
            // Each line holds backslashes, a pair of braces and a closing carriage return, so any
            // special handling the writer has for these characters is exercised on all 1,000
            // lines.
            out.push_back("(" + std::to_string(100000 + i) +
                          ") 2026-12-20 12:00:00 - user (10.0.0.1)> RETR C:\\ftp\\{" + std::to_string(i) +
                          "}.bin\r");
        }
        return out;
    }();
    return lines;
}

// 1,000 lines that arrive within one flush interval, then the timer's flush.
void BM_StatusLogPendingLines(benchmark::State& state)
{
    const auto& lines = logLines();
    // The writer reads its clock through the lambda, and this value never moves, so all AddLine
    // calls happen at the same instant and no time passes between them.
    std::int64_t now = 0;
    const std::string header = BuildStatusHeader("Noto Sans CJK SC", -12, 96);
    std::size_t bytes = 0;
    for (auto _ : state) {
        CStatusLogWriter writer(header, [&now] { return now; });
        writer.AddLine("start", 0);
        for (int i = 0; i < 1000; ++i) {
            // The second argument cycles through 0 to 3, so neighbouring lines always differ in
            // it.
            writer.AddLine(lines[static_cast<std::size_t>(i)], i % 4);
        }
        bytes += writer.OnFlushTimer().lines.size();
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StatusLogPendingLines)->Unit(benchmark::kMicrosecond);

// Baseline: queue copies of the same lines and join them into one string.
void BM_StatusLogBaselineCopyJoin(benchmark::State& state)
{
    const auto& lines = logLines();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::string> queue;
        for (const std::string& line : lines) {
            // No reserve, so the vector's growth counts as part of the baseline's queueing cost.
            queue.push_back(line);
        }
        std::string out;
        for (const std::string& line : queue) {
            out += line;
        }
        bytes += out.size();
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StatusLogBaselineCopyJoin)->Unit(benchmark::kMicrosecond);

} // namespace
