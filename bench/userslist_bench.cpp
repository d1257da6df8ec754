// Cost curves of the connection list at 1,000, 10,000 and 65,535 sessions: connects while
// sorted by address, log-ons while sorted by account, disconnects while sorted by account, and
// the progress batch with the window's step of taking the changed rows. Each event kind runs
// beside a baseline that decodes the same payloads and updates a plain hash map of sessions. Every
// benchmark checks that its events were applied, and the curve benchmarks report the growth
// from one size to the next against what n log n allows (10x the work in under 15x the time).

#include "UserControlEncoder.h"
#include "views/UsersListCtrl.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kSizes[] = {1000, 10000, 65535};

struct Events
{
    std::vector<std::string> connects;
    std::vector<std::string> logons;
    std::vector<std::string> disconnects;
};

// n sessions in a random order, with random addresses and accounts (many shared names, as on
// a real server), disconnecting in another random order.
Events MakeEvents(int n)
{
    std::mt19937 random(static_cast<unsigned>(n));
    std::vector<std::int32_t> ids(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ids[static_cast<std::size_t>(i)] = 1000 + i * 3;
    }
    std::shuffle(ids.begin(), ids.end(), random);
    Events events;
    for (std::int32_t id : ids) {
        const std::string address = std::to_string(random() % 223 + 1) + "." +
                                    std::to_string(random() % 256) + "." + std::to_string(random() % 256) +
                                    "." + std::to_string(random() % 256);
        events.connects.push_back(usercontrol::Connected(id, address, 50000));
        events.logons.push_back(
            usercontrol::AccountChanged(id, "user" + std::to_string(random() % (n / 4 + 1))));
    }
    std::shuffle(ids.begin(), ids.end(), random);
    for (std::int32_t id : ids) {
        events.disconnects.push_back(usercontrol::Disconnected(id));
    }
    return events;
}

const Events& EventsFor(int n)
{
    static std::map<int, Events> cache;
    auto it = cache.find(n);
    if (it == cache.end()) {
        it = cache.emplace(n, MakeEvents(n)).first;
    }
    return it->second;
}

bool Apply(CUsersListCtrl& list, const std::string& payload)
{
    return list.ParseUserControl(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
}

enum class Phase { Connect, LogOn, Disconnect };

// Seconds for one phase of n events on a list prepared by the phases before it.
double TimePhase(int n, Phase phase, bool& applied)
{
    const Events& events = EventsFor(n);
    CUsersListCtrl list;
    list.SetSortColumn(phase == Phase::Connect ? kColumnAddress : kColumnAccount, 0);
    auto applyAll = [&](const std::vector<std::string>& payloads) {
        for (const std::string& p : payloads) {
            applied = Apply(list, p) && applied;
        }
    };
    if (phase != Phase::Connect) {
        applyAll(events.connects);
    }
    if (phase == Phase::Disconnect) {
        applyAll(events.logons);
    }
    const std::vector<std::string>& timed = phase == Phase::Connect ? events.connects
                                            : phase == Phase::LogOn ? events.logons
                                                                    : events.disconnects;
    // The allocator's deferred work for what the previous (larger) list freed is not this
    // list's cost: settle it first.
    malloc_trim(0);
    const auto start = std::chrono::steady_clock::now();
    applyAll(timed);
    list.TakeChangedRows();
    const auto end = std::chrono::steady_clock::now();
    const int expectedRows = phase == Phase::Disconnect ? 0 : n;
    applied = applied && list.RowCount() == expectedRows;
    return std::chrono::duration<double>(end - start).count();
}

// The baseline of a phase: the same payloads decoded into a hash map of sessions as large as a
// listed connection, with no display order. Every event costs O(1) there, so its own growth
// from one size to the next is what the machine's caches add, not any ordering.
struct PlainSession
{
    std::string address;
    std::string account;
    char rest[sizeof(t_connection) - 2 * sizeof(std::string)] = {};
};

std::int32_t PayloadId(const std::string& p)
{
    std::int32_t id;
    std::memcpy(&id, p.data() + 2, 4);
    return id;
}

std::string PayloadText(const std::string& p)
{
    const std::size_t length = static_cast<unsigned char>(p[6]) * 256u + static_cast<unsigned char>(p[7]);
    return p.substr(8, length);
}

double TimeBaselinePhase(int n, Phase phase, bool& applied)
{
    const Events& events = EventsFor(n);
    std::unordered_map<std::int32_t, PlainSession> sessions;
    auto connectAll = [&] {
        for (const std::string& p : events.connects) {
            applied = sessions.emplace(PayloadId(p), PlainSession{PayloadText(p), {}}).second && applied;
        }
    };
    auto logOnAll = [&] {
        for (const std::string& p : events.logons) {
            auto it = sessions.find(PayloadId(p));
            applied = it != sessions.end() && applied;
            if (it != sessions.end()) {
                it->second.account = PayloadText(p);
            }
        }
    };
    if (phase != Phase::Connect) {
        connectAll();
    }
    if (phase == Phase::Disconnect) {
        logOnAll();
    }
    malloc_trim(0);
    const auto start = std::chrono::steady_clock::now();
    if (phase == Phase::Connect) {
        connectAll();
    } else if (phase == Phase::LogOn) {
        logOnAll();
    } else {
        for (const std::string& p : events.disconnects) {
            applied = sessions.erase(PayloadId(p)) == 1 && applied;
        }
    }
    const auto end = std::chrono::steady_clock::now();
    applied = applied && sessions.size() == (phase == Phase::Disconnect ? 0u : static_cast<std::size_t>(n));
    return std::chrono::duration<double>(end - start).count();
}

// All three sizes per iteration, so the growth is measured in one run on one machine state.
// Each size keeps its fastest run: other work on the machine only ever adds time, and the
// short runs at 1,000 sessions would otherwise carry most of that noise.
void RunCurve(benchmark::State& state, Phase phase)
{
    double seconds[3] = {1e9, 1e9, 1e9};
    double baseline[3] = {1e9, 1e9, 1e9};
    bool applied = true;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            seconds[i] = std::min(seconds[i], TimePhase(kSizes[i], phase, applied));
            baseline[i] = std::min(baseline[i], TimeBaselinePhase(kSizes[i], phase, applied));
        }
    }
    if (!applied) {
        state.SkipWithError("events were refused or the rows do not add up");
        return;
    }
    for (int i = 0; i < 3; ++i) {
        state.counters["ns_per_event_" + std::to_string(kSizes[i])] = seconds[i] / kSizes[i] * 1e9;
        state.counters["baseline_ns_per_event_" + std::to_string(kSizes[i])] = baseline[i] / kSizes[i] * 1e9;
    }
    state.counters["baseline_time_ratio_10k_vs_1k"] = baseline[1] / baseline[0];
    state.counters["baseline_time_ratio_65k_vs_10k"] = baseline[2] / baseline[1];
    // Time ratios against the work ratio; n log n keeps 10x the work under 15x the time.
    const double growth10k = seconds[1] / seconds[0];
    const double growth65k = seconds[2] / seconds[1];
    state.counters["time_ratio_10k_vs_1k"] = growth10k;
    state.counters["time_ratio_65k_vs_10k"] = growth65k;
    state.counters["within_n_log_n"] = growth10k < 15.0 && growth65k < 15.0 * 6.5535 / 10.0 ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * (kSizes[0] + kSizes[1] + kSizes[2]));
}

void BM_Curve_ConnectsSortedByAddress(benchmark::State& state)
{
    RunCurve(state, Phase::Connect);
}
void BM_Curve_LogOnsSortedByAccount(benchmark::State& state)
{
    RunCurve(state, Phase::LogOn);
}
void BM_Curve_DisconnectsSortedByAccount(benchmark::State& state)
{
    RunCurve(state, Phase::Disconnect);
}
BENCHMARK(BM_Curve_ConnectsSortedByAddress)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Curve_LogOnsSortedByAccount)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Curve_DisconnectsSortedByAccount)->Unit(benchmark::kMillisecond)->Iterations(7);

// Baseline: decode the connects, log-ons and disconnects of 65,535 sessions and keep a map of
// their IDs and texts, with no display order at all.
void BM_Baseline_DecodeAndMap65535(benchmark::State& state)
{
    const Events& events = EventsFor(65535);
    std::size_t kept = 0;
    for (auto _ : state) {
        std::map<std::int32_t, std::string> sessions;
        for (const std::string& p : events.connects) {
            sessions.emplace(PayloadId(p), p.substr(8));
        }
        for (const std::string& p : events.logons) {
            sessions[PayloadId(p)] = p.substr(8);
        }
        kept += sessions.size();
        for (const std::string& p : events.disconnects) {
            sessions.erase(PayloadId(p));
        }
    }
    benchmark::DoNotOptimize(kept);
    if (kept != 65535 * static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("baseline lost sessions");
    }
    state.SetItemsProcessed(state.iterations() * 3 * 65535);
}
BENCHMARK(BM_Baseline_DecodeAndMap65535)->Unit(benchmark::kMillisecond);

// A progress batch of 10,000 entries and the window's step of taking the changed rows, with
// the batch covering every row (10,000 sessions) or a part of them (65,535 sessions sorted by
// account, so rows must be looked up).
void RunProgress(benchmark::State& state, int sessions)
{
    constexpr int kEntries = 10000;
    std::vector<const SessionRecord*> pointers;
    std::vector<SessionRecord> records(static_cast<std::size_t>(sessions));
    for (int i = 0; i < sessions; ++i) {
        SessionRecord& r = records[static_cast<std::size_t>(i)];
        r.id = 1000 + i;
        r.address = "10.0." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256);
        r.port = 50000;
        r.account = "user" + std::to_string(i * 7919 % 5000);
        r.transferMode = 3;
        r.physicalFile = "/srv/ftp/file" + std::to_string(i);
        r.logicalFile = "/file" + std::to_string(i);
        r.totalSize = 1000000000;
        pointers.push_back(&r);
    }
    CUsersListCtrl list;
    list.SetSortColumn(kColumnAccount, 0);
    Apply(list, usercontrol::FullList(pointers));
    std::string batches[2];
    for (int b = 0; b < 2; ++b) {
        std::vector<std::pair<std::int32_t, std::int64_t>> entries;
        for (int e = 0; e < kEntries; ++e) {
            const int index = static_cast<int>(static_cast<long long>(e) * sessions / kEntries);
            entries.emplace_back(1000 + index, (b + 1) * 65536 + e);
        }
        batches[b] = usercontrol::Progress(entries);
    }
    list.TakeChangedRows();
    std::size_t rows = 0;
    bool applied = list.RowCount() == sessions;
    std::size_t n = 0;
    for (auto _ : state) {
        applied = Apply(list, batches[n++ & 1]) && applied;
        const t_userslistchanges changes = list.TakeChangedRows();
        rows += changes.all ? static_cast<std::size_t>(list.RowCount()) : changes.rows.size();
    }
    // Every entry names another session, so each batch changes exactly kEntries rows.
    if (!applied ||
        rows != static_cast<std::size_t>(kEntries) * static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("the batch was refused or the changed rows do not add up");
    }
    state.counters["changed_rows_per_batch"] =
        static_cast<double>(rows) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_ProgressAndTakeChangedRows_10000Of10000(benchmark::State& state)
{
    RunProgress(state, 10000);
}
void BM_ProgressAndTakeChangedRows_10000Of65535(benchmark::State& state)
{
    RunProgress(state, 65535);
}
BENCHMARK(BM_ProgressAndTakeChangedRows_10000Of10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgressAndTakeChangedRows_10000Of65535)->Unit(benchmark::kMicrosecond);

// Baseline: decode the same 10,000 entries and store each offset in a map of the sessions whose
// values are as large as a listed connection, so both sides touch as much memory.
void RunProgressBaseline(benchmark::State& state, int sessions)
{
    struct Session
    {
        std::int64_t offset = 0;
        char rest[sizeof(t_connection) - sizeof(std::int64_t)] = {};
    };
    std::map<std::int32_t, Session> ids;
    for (int i = 0; i < sessions; ++i) {
        ids.emplace(1000 + i, Session{});
    }
    std::vector<std::pair<std::int32_t, std::int64_t>> entries;
    for (int e = 0; e < 10000; ++e) {
        entries.emplace_back(1000 + static_cast<int>(static_cast<long long>(e) * sessions / 10000), e);
    }
    const std::string batch = usercontrol::Progress(entries);
    std::size_t found = 0;
    for (auto _ : state) {
        for (std::size_t pos = 2; pos + 12 <= batch.size(); pos += 12) {
            std::int32_t id;
            std::int64_t offset;
            std::memcpy(&id, &batch[pos], 4);
            std::memcpy(&offset, &batch[pos + 4], 8);
            auto it = ids.find(id);
            if (it != ids.end()) {
                it->second.offset = offset;
                ++found;
            }
        }
        benchmark::DoNotOptimize(ids);
    }
    if (found != 10000 * static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("baseline missed entries");
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_Baseline_ProgressDecodeAndMapFind_10000Of10000(benchmark::State& state)
{
    RunProgressBaseline(state, 10000);
}
void BM_Baseline_ProgressDecodeAndMapFind_10000Of65535(benchmark::State& state)
{
    RunProgressBaseline(state, 65535);
}
BENCHMARK(BM_Baseline_ProgressDecodeAndMapFind_10000Of10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_ProgressDecodeAndMapFind_10000Of65535)->Unit(benchmark::kMicrosecond);

// One full list of n transferring sessions, as the server sends after every log-on, sorted by
// ID (the default) and by account, cold (a fresh list) and warm (the list already holds the
// same sessions). The baseline decodes the same records into plain strings and a map.
std::vector<SessionRecord> FullListRecords(int n)
{
    std::mt19937 random(static_cast<unsigned>(n) * 7u);
    std::vector<SessionRecord> records(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        SessionRecord& r = records[static_cast<std::size_t>(i)];
        r.id = 1000 + i * 3;
        r.address = std::to_string(random() % 223 + 1) + "." + std::to_string(random() % 256) + "." +
                    std::to_string(random() % 256) + "." + std::to_string(random() % 256);
        r.port = 40000 + static_cast<std::uint32_t>(random() % 20000);
        r.account = "user" + std::to_string(random() % (n / 4 + 1));
        r.transferMode = 3;
        r.logicalFile = "/pub/releases/archive-" + std::to_string(random() % 1000) + ".tar.gz";
        r.physicalFile = "/srv/ftp" + r.logicalFile;
        r.offset = random();
        r.totalSize = 1000000000;
    }
    std::shuffle(records.begin(), records.end(), random);
    return records;
}

const std::string& FullListFor(int n)
{
    static std::map<int, std::string> cache;
    auto it = cache.find(n);
    if (it == cache.end()) {
        const std::vector<SessionRecord> records = FullListRecords(n);
        std::vector<const SessionRecord*> pointers;
        for (const SessionRecord& r : records) {
            pointers.push_back(&r);
        }
        it = cache.emplace(n, usercontrol::FullList(pointers)).first;
    }
    return it->second;
}

void BM_FullList(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int column = static_cast<int>(state.range(1));
    const bool warm = state.range(2) != 0;
    const std::string& payload = FullListFor(n);
    bool applied = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<CUsersListCtrl>();
        list->SetSortColumn(column, 0);
        if (warm) {
            applied = Apply(*list, payload) && applied;
        }
        malloc_trim(0);
        state.ResumeTiming();
        applied = Apply(*list, payload) && applied;
        list->TakeChangedRows();
        state.PauseTiming();
        applied = applied && list->RowCount() == n;
        list.reset();
        state.ResumeTiming();
    }
    if (!applied) {
        state.SkipWithError("the list was refused or its rows do not add up");
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FullList)
    ->ArgNames({"sessions", "sort", "warm"})
    ->ArgsProduct({{1000, 10000, 65535}, {kColumnId, kColumnAccount}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Baseline: the same records decoded into strings kept in a map by ID.
void BM_Baseline_FullListDecodeAndMap(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string& payload = FullListFor(n);
    std::size_t kept = 0;
    for (auto _ : state) {
        std::map<std::int32_t, std::vector<std::string>> sessions;
        std::size_t pos = 3;
        auto text = [&] {
            const std::size_t length = static_cast<unsigned char>(payload[pos]) * 256u +
                                       static_cast<unsigned char>(payload[pos + 1]);
            std::string value = payload.substr(pos + 2, length);
            pos += 2 + length;
            return value;
        };
        for (int i = 0; i < n; ++i) {
            std::int32_t id;
            std::memcpy(&id, &payload[pos], 4);
            pos += 4;
            std::vector<std::string> fields;
            fields.push_back(text());
            pos += 4;
            fields.push_back(text());
            pos += 1;
            fields.push_back(text());
            fields.push_back(text());
            pos += 16;
            sessions.emplace(id, std::move(fields));
        }
        kept += sessions.size();
        benchmark::DoNotOptimize(sessions);
    }
    if (kept != static_cast<std::size_t>(n) * static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("baseline lost sessions");
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Baseline_FullListDecodeAndMap)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);

} // namespace
