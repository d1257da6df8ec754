// The shell tool's output paths at 1k, 10k and 65,535 records, each beside the plain decode of the
// same block: "sessions --json" (full list decoded into the connection list, then printed) and
// "accounts export" (accounts block decoded, then written as text).

#include "AccountsText.h"
#include "PayloadBytes.h"
#include "SessionsFormat.h"
#include "accounts/AccountsBlock.h"
#include "views/UsersListCtrl.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <map>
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
    static std::map<int, std::vector<std::uint8_t>> made;
    auto& payload = made[count];
    if (payload.empty()) {
        payload.push_back(0);
        put16(payload, static_cast<std::uint16_t>(count));
        for (int n = 0; n < count; ++n) {
            const int i = static_cast<int>((static_cast<long long>(n) * 7919) % count);
            put32(payload, static_cast<std::uint32_t>(100000 + i));
            putText(payload, "192.168." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256));
            put32(payload, 50000);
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
            user.groupName = groups[i % 20].groupName;
            user.password = "5f4dcc3b5aa765d61d8327deb882cf99";
            user.description = "Account number " + std::to_string(i) + "\r\nsecond line";
            user.allowedAddresses = {"192.168.*.*", "10.0.0.1-10.0.0.99"};
            for (int f = 0; f < 5; ++f) {
                t_sharedfolder folder;
                folder.path = "/srv/ftp/users/" + user.userName + "/folder" + std::to_string(f);
                folder.aliases = {"/pub" + std::to_string(f)};
                folder.readFiles = folder.listDirs = folder.includeSubdirs = 1;
                folder.isHome = f == 0;
                user.folders.push_back(folder);
            }
            list.push_back(std::move(user));
        }
        BuildAccountsBlock(groups, list, block);
    }
    return block;
}

void BM_SessionsDecodeBaseline(benchmark::State& state)
{
    const auto& payload = FullList(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CUsersListCtrl users;
        if (!users.ParseUserControl(payload.data(), payload.size()) || users.RowCount() != state.range(0)) {
            state.SkipWithError("the full list did not decode");
            return;
        }
        benchmark::DoNotOptimize(users.RowCount());
    }
    state.counters["sessions"] = static_cast<double>(state.range(0));
}

void BM_SessionsJson(benchmark::State& state)
{
    const auto& payload = FullList(static_cast<int>(state.range(0)));
    std::size_t lines = 0;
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
    state.counters["sessions"] = static_cast<double>(lines);
}

void BM_AccountsDecodeBaseline(benchmark::State& state)
{
    const auto& block = AccountsBlock(static_cast<int>(state.range(0)));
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
    state.counters["users"] = static_cast<double>(state.range(0));
}

void BM_AccountsExport(benchmark::State& state)
{
    const auto& block = AccountsBlock(static_cast<int>(state.range(0)));
    std::size_t sections = 0;
    for (auto _ : state) {
        std::vector<t_group> groups;
        std::vector<t_user> users;
        ParseAccountsBlock(block.data(), block.size(), groups, users);
        const std::string text = WriteAccountsText(groups, users, "bench");
        sections = 0;
        for (std::size_t pos = text.find("\n[user "); pos != std::string::npos;
             pos = text.find("\n[user ", pos + 1)) {
            ++sections;
        }
        benchmark::DoNotOptimize(text.data());
    }
    if (sections != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("not one section per user");
    }
    state.counters["users"] = static_cast<double>(sections);
}

} // namespace

BENCHMARK(BM_SessionsDecodeBaseline)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionsJson)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountsDecodeBaseline)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountsExport)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);
