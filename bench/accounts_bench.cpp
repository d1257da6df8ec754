// Reading and writing an accounts block of 10,000 users with 5 folders each, beside a plain
// copy of the same bytes. Counters: time per user, and heap allocations per string read.
#include "accounts/AccountsBlock.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Times copying, parsing and building one accounts block made from synthetic users. Accounts()
// creates the lists and the encoded block on first use, and the three benchmarks read that same
// data without changing it. The replaced operator new at the end adds to the counter declared
// here; parsing and building read it before and after the measured call and take the difference.
// PerUser then turns the loop's time into a figure per user.
std::atomic<std::size_t> allocations{0};

constexpr int kUsers = 10000;
constexpr int kFoldersPerUser = 5;

// The index alone decides the content, so every run measures the same bytes. User 25 becomes
// "user25" in "group5".
t_user MakeUser(int i)
{
    t_user user;
    const std::string id = std::to_string(i);
    // The modulus matches the 20 groups that Data creates, so every user names a group that exists
    // in the block.
    user.groupName = "group" + std::to_string(i % 20);
    user.userName = "user" + id;
    user.password = "5f933566e6a228758725650790720349";
    user.description = "Benchmark account number " + id;
    user.maxConnections = 10;
    user.deniedAddresses = {"*"};
    user.allowedAddresses = {"192.168.*.*", "10.0.0.1-10.0.0.99"};
    for (int f = 0; f < kFoldersPerUser; ++f) {
        t_sharedfolder folder;
        folder.path = "/srv/ftp/users/" + user.userName + "/folder" + std::to_string(f);
        folder.aliases = {"/pub" + std::to_string(f)};
        folder.readFiles = folder.listDirs = folder.includeSubdirs = 1;
        folder.isHome = f == 0;
        user.folders.push_back(folder);
    }
    CSpeedLimit rule;
    rule.weekdays = 0x1F;
    rule.fromEnabled = rule.toEnabled = 1;
    rule.fromTime = {8, 0, 0};
    rule.toTime = {18, 0, 0};
    // Only the download direction gets rules; upload keeps its defaults.
    user.speedLimitMode[kDownload] = kSpeedByRules;
    user.speedLimitRules[kDownload] = {rule};
    return user;
}

struct Data
{
    std::vector<t_group> groups;
    std::vector<t_user> users;
    std::vector<std::uint8_t> block;
    // Divisor for allocs_per_string. It counts the users' strings only, not the group names.
    std::size_t strings = 0;

    Data()
    {
        for (int g = 0; g < 20; ++g) {
            t_group group;
            group.groupName = "group" + std::to_string(g);
            groups.push_back(group);
        }
        for (int i = 0; i < kUsers; ++i) {
            users.push_back(MakeUser(i));
        }
        BuildAccountsBlock(groups, users, block);
        for (const t_user& u : users) {
            // The 4 stands for group name, user name, password and description. With 1 denied and
            // 2 allowed addresses that is 7, and five folders add a path and an alias each, so 17
            // per user and 170,000 in total.
            strings += 4 + u.deniedAddresses.size() + u.allowedAddresses.size();
            for (const t_sharedfolder& f : u.folders) {
                strings += 1 + f.aliases.size();
            }
        }
    }
};

const Data& Accounts()
{
    static const Data data;
    return data;
}

void PerUser(benchmark::State& state)
{
    // The invariant rate multiplies 10,000 by the iterations and divides by the time; the
    // inversion makes it time per user. An iteration of 10 ms shows as 1 microsecond.
    state.counters["per_user"] = benchmark::Counter(kUsers, benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Accounts().block.size()));
}

void BM_CopyBlock(benchmark::State& state)
{
    const auto& block = Accounts().block;
    for (auto _ : state) {
        std::vector<std::uint8_t> copy(block);
        benchmark::DoNotOptimize(copy.data());
    }
    PerUser(state);
}

void BM_ParseAccountsBlock(benchmark::State& state)
{
    const Data& data = Accounts();
    std::size_t allocated = 0;
    for (auto _ : state) {
        std::vector<t_group> groups;
        std::vector<t_user> users;
        // Read after the empty vectors are declared and right before the call, so the difference
        // covers parsing alone. Each iteration overwrites the result, so the counter reports the
        // last one.
        std::size_t before = allocations.load(std::memory_order_relaxed);
        bool ok = ParseAccountsBlock(data.block.data(), data.block.size(), groups, users);
        allocated = allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        {
            // Moving into locals of this inner block makes the records die while the timer is
            // paused.
            auto dropGroups = std::move(groups);
            auto dropUsers = std::move(users);
        } // freeing is not reading
        state.ResumeTiming();
    }
    PerUser(state);
    state.counters["allocs_per_string"] = static_cast<double>(allocated) / static_cast<double>(data.strings);
}

void BM_BuildAccountsBlock(benchmark::State& state)
{
    const Data& data = Accounts();
    std::size_t allocated = 0;
    for (auto _ : state) {
        // A new vector each time, so growing the output from nothing is part of both the time and
        // the allocation count.
        std::vector<std::uint8_t> block;
        std::size_t before = allocations.load(std::memory_order_relaxed);
        bool ok = BuildAccountsBlock(data.groups, data.users, block);
        allocated = allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(block.data());
    }
    PerUser(state);
    state.counters["allocs"] = static_cast<double>(allocated);
}

BENCHMARK(BM_CopyBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAccountsBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAccountsBlock)->Unit(benchmark::kMillisecond);

} // namespace

// Counts every heap allocation of the process, for the counters above. GCC takes the malloc and
// free inside replaced operators for a mismatch once they are inlined into callers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for zero bytes, which would look like exhausted memory here, so one
    // byte is requested instead.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

// The sized form must be replaced too, because the compiler may call either one for memory that
// came from malloc above.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop
