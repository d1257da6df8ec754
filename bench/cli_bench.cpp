// The shell tool's output paths at 1k, 10k and 65,535 records, each beside the plain decode of the
// same block: "sessions --json" (full list decoded into the connection list, then printed) and
// "accounts export" (accounts block written as text record by record). Beside the time, the heap
// each holds at its highest (peakMiB beyond the block, peakPerBlock with it).

#include "AccountsText.h"
#include "PayloadBytes.h"
#include "SessionsFormat.h"
#include "accounts/AccountsBlock.h"
#include "views/UsersListCtrl.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// Where the output goes in the benchmarks: counted, then dropped, as /dev/null would take it.
class CountingSink : public std::streambuf
{
public:
    std::size_t lines = 0;
    std::size_t bytes = 0;

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        for (const char* p = data;
             (p = static_cast<const char*>(std::memchr(p, '\n', data + count - p))) != nullptr; ++p) {
            ++lines;
        }
        bytes += static_cast<std::size_t>(count);
        return count;
    }
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof()) {
            lines += c == '\n' ? 1 : 0;
            ++bytes;
        }
        return c;
    }
};

// A full list of transferring sessions, not in ID order.
const std::vector<std::uint8_t>& FullList(int count)
{
    // One payload per size is kept for the whole process. References into a std::map stay valid
    // when other sizes are added, so returning one is fine.
    static std::map<int, std::vector<std::uint8_t>> made;
    auto& payload = made[count];
    // An empty vector means this size has not been built yet; operator[] has just created the
    // entry. The leading byte keeps a built one from ever being empty.
    if (payload.empty()) {
        payload.push_back(0);
        // The count field has 16 bits, so 65,535 is the largest list that can be encoded.
        put16(payload, static_cast<std::uint16_t>(count));
        for (int n = 0; n < count; ++n) {
            // 7919 is a prime that divides none of the sizes used, so each i from 0 to count - 1
            // turns up exactly once, out of order. With 1,000 records the sequence begins 0, 919,
            // 838.
            const int i = static_cast<int>((static_cast<long long>(n) * 7919) % count);
            // The fields carry no tags, so their order and widths must match what ParseUserControl
            // reads. IDs start at 100000 and are unique because i is.
            put32(payload, static_cast<std::uint32_t>(100000 + i));
            // Spreads i over the last two address parts: 1000 gives 192.168.3.232. Up to 65,536
            // records get different addresses.
            putText(payload, "192.168." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256));
            put32(payload, 50000);
            // Puts non-ASCII names through the decoder and the JSON writer. putText stores the
            // length in bytes, not characters.
            putText(payload, "用户" + std::to_string(i % 997));
            payload.push_back(0x63);
            putText(payload, "/srv/ftp/data/file" + std::to_string(i) + ".bin");
            putText(payload, "/data/file" + std::to_string(i) + ".bin");
            put64(payload, static_cast<std::uint64_t>(i) * 1000);
            put64(payload, 1000000000);
        }
    }
    return payload;
}

// Users as a large server's: a home folder and four shared ones each (the stand-in's generated
// users), which makes 65,535 users a block of about 12 MB.
const std::vector<std::uint8_t>& AccountsBlock(int users)
{
    static std::map<int, std::vector<std::uint8_t>> made;
    auto& block = made[users];
    if (block.empty()) {
        std::vector<t_group> groups(20);
        for (int g = 0; g < 20; ++g) {
            groups[g].groupName = "组" + std::to_string(g);
        }
        std::vector<t_user> list;
        list.reserve(users);
        for (int i = 0; i < users; ++i) {
            t_user user;
            user.userName = "user" + std::to_string(i);
            user.groupName = i % 4 == 0 ? groups[i % 20].groupName : "";
            user.password = "5f4dcc3b5aa765d61d8327deb882cf99";
            for (const char* path : {"/srv/ftp/:u", "/srv/ftp/shared", "/srv/ftp/incoming",
                                     "/srv/ftp/archive", "/srv/ftp/public"}) {
                t_sharedfolder folder;
                folder.path = path;
                folder.readFiles = folder.listDirs = folder.includeSubdirs = 1;
                folder.isHome = user.folders.empty();
                user.folders.push_back(folder);
            }
            list.push_back(std::move(user));
        }
        BuildAccountsBlock(groups, list, block);
    }
    return block;
}

// The heap this program holds, and the most it held since the last ResetPeak: every operator
// new and delete of the benchmark passes through the counters below.
std::atomic<std::size_t> g_heapLive{0};
std::atomic<std::size_t> g_heapPeak{0};

void ResetPeak()
{
    g_heapPeak = g_heapLive.load();
}

void* CountedAlloc(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    const std::size_t live = g_heapLive += malloc_usable_size(p);
    std::size_t peak = g_heapPeak.load();
    while (live > peak && !g_heapPeak.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void CountedFree(void* p)
{
    if (p != nullptr) {
        g_heapLive -= malloc_usable_size(p);
        std::free(p);
    }
}

// Heap held beyond what was live before, at its highest, against the block's size.
void ReportPeak(benchmark::State& state, std::size_t before, std::size_t blockBytes)
{
    const double extra = static_cast<double>(g_heapPeak.load() - before);
    state.counters["blockMiB"] = static_cast<double>(blockBytes) / (1 << 20);
    state.counters["peakMiB"] = extra / (1 << 20);
    // What the tool holds at its highest: the block as it came, and what the work adds to it.
    state.counters["peakPerBlock"] =
        (static_cast<double>(blockBytes) + extra) / static_cast<double>(blockBytes);
}

void BM_SessionsDecodeBaseline(benchmark::State& state)
{
    const auto& payload = FullList(static_cast<int>(state.range(0)));
    const std::size_t before = g_heapLive.load();
    ResetPeak();
    for (auto _ : state) {
        CUsersListCtrl users;
        if (!users.ParseUserControl(payload.data(), payload.size()) || users.RowCount() != state.range(0)) {
            state.SkipWithError("the full list did not decode");
            return;
        }
        benchmark::DoNotOptimize(users.RowCount());
    }
    ReportPeak(state, before, payload.size());
    state.counters["sessions"] = static_cast<double>(state.range(0));
}

void BM_SessionsJson(benchmark::State& state)
{
    const auto& payload = FullList(static_cast<int>(state.range(0)));
    std::size_t lines = 0;
    const std::size_t before = g_heapLive.load();
    ResetPeak();
    for (auto _ : state) {
        CUsersListCtrl users;
        users.ParseUserControl(payload.data(), payload.size());
        CountingSink sink;
        std::ostream out(&sink);
        WriteSessionsJsonLines(users, out);
        lines = sink.lines;
    }
    if (lines != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("not one JSON line per session");
    }
    ReportPeak(state, before, payload.size());
    state.counters["sessions"] = static_cast<double>(lines);
}

void BM_AccountsDecodeBaseline(benchmark::State& state)
{
    const auto& block = AccountsBlock(static_cast<int>(state.range(0)));
    const std::size_t before = g_heapLive.load();
    ResetPeak();
    for (auto _ : state) {
        std::vector<t_group> groups;
        std::vector<t_user> users;
        if (!ParseAccountsBlock(block.data(), block.size(), groups, users) ||
            users.size() != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("the accounts block did not decode");
            return;
        }
        benchmark::DoNotOptimize(users.data());
    }
    ReportPeak(state, before, block.size());
    state.counters["users"] = static_cast<double>(state.range(0));
}

// The [user] sections of an export of the block, counted outside the timing.
std::size_t ExportedUserSections(const std::vector<std::uint8_t>& block)
{
    std::string text;
    WriteAccountsTextFromBlock(block.data(), block.size(), "bench", [&](std::string_view piece) {
        text += piece;
        return true;
    });
    std::size_t sections = 0;
    for (std::size_t pos = text.find("\n[user "); pos != std::string::npos;
         pos = text.find("\n[user ", pos + 1)) {
        ++sections;
    }
    return sections;
}

// accounts export as the tool runs it: the text written piece by piece straight from the block,
// into a sink that takes it as /dev/null would.
void BM_AccountsExport(benchmark::State& state)
{
    const auto& block = AccountsBlock(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    const std::size_t before = g_heapLive.load();
    ResetPeak();
    for (auto _ : state) {
        const auto result =
            WriteAccountsTextFromBlock(block.data(), block.size(), "bench", [&](std::string_view piece) {
                bytes += piece.size();
                return true;
            });
        if (result != AccountsTextResult::Written) {
            state.SkipWithError("the accounts block did not export");
            return;
        }
    }
    ReportPeak(state, before, block.size());
    const std::size_t sections = ExportedUserSections(block);
    if (sections != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("not one section per user");
    }
    state.counters["users"] = static_cast<double>(sections);
    state.counters["textMiB"] =
        static_cast<double>(bytes) / static_cast<double>(state.iterations()) / (1 << 20);
}

} // namespace

// The registered sizes match those of the export benchmarks, which lets each result be set against
// its baseline. None may exceed 65,535, the limit of the count field in FullList.
BENCHMARK(BM_SessionsDecodeBaseline)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionsJson)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountsDecodeBaseline)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountsExport)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);

void* operator new(std::size_t size)
{
    return CountedAlloc(size);
}
void* operator new[](std::size_t size)
{
    return CountedAlloc(size);
}
void operator delete(void* p) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p) noexcept
{
    CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    CountedFree(p);
}
