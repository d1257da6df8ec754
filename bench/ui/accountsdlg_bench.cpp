// Opening the users and the groups dialog on an accounts block of 1,000, 10,000 and the most
// accounts with 5 folders each that fit one message (the program says how many), beside a plain parse of the
// same block; then switching between two users of the open dialog. Counters prove the lines were really
// listed and the switch really showed the other user. After the runs the growth from each size to the next is
// checked: the time may grow no faster than n log n (10 times the accounts under 15 times the
// time); a breach fails the program.
#include "GrowthCheck.h"
#include "OffscreenBenchmarks.h"
#include "accounts/AccountsBlock.h"
#include "accounts/ui/GroupsDlg.h"
#include "accounts/ui/UsersDlg.h"

#include <QApplication>
#include <QListWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kFoldersPerAccount = 5;
constexpr int kGroupsBesideUsers = 20;

void AddFolders(t_group& account, const std::string& name)
{
    for (int f = 0; f < kFoldersPerAccount; ++f) {
        t_sharedfolder folder;
        folder.path = "/srv/ftp/" + name + "/folder" + std::to_string(f);
        folder.aliases = {"/pub" + std::to_string(f)};
        folder.readFiles = folder.listDirs = folder.includeSubdirs = 1;
        folder.isHome = f == 0 ? 1 : 0;
        account.folders.push_back(folder);
    }
    account.deniedAddresses = {"*"};
    account.allowedAddresses = {"192.168.*.*", "10.0.0.1-10.0.0.99"};
    account.description = "Benchmark account " + name;
}

// Names in no particular order, one in eight Chinese, so the sort and the collation work.
std::vector<std::string> ShuffledNames(int count, const char* prefix)
{
    static const char* const kChinese[] = {"张", "李", "王", "刘", "陈", "杨", "赵", "黄"};
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string name = i % 8 == 0 ? std::string(kChinese[(i / 8) % 8]) + std::to_string(i)
                                      : std::string(prefix) + std::to_string(i);
        names.push_back(std::move(name));
    }
    std::mt19937 random(12345);
    std::shuffle(names.begin(), names.end(), random);
    return names;
}

struct t_blockdata
{
    std::vector<std::uint8_t> block;
    int users = 0;
    int groups = 0;
};

// A block holding `count` users (and 20 groups), or `count` groups (and as many users); empty
// when it cannot be built.
t_blockdata BuildBlock(int count, bool manyGroups)
{
    t_blockdata data;
    std::vector<t_group> groups;
    std::vector<t_user> users;
    const int groupCount = manyGroups ? count : kGroupsBesideUsers;
    for (const std::string& name : ShuffledNames(groupCount, "group")) {
        t_group group;
        group.groupName = name;
        if (manyGroups) {
            AddFolders(group, name);
        }
        groups.push_back(std::move(group));
    }
    const int userCount = manyGroups ? kGroupsBesideUsers : count;
    for (const std::string& name : ShuffledNames(userCount, "user")) {
        t_user user;
        user.userName = name;
        user.groupName = groups[users.size() % groups.size()].groupName;
        user.password = "5f4dcc3b5aa765d61d8327deb882cf99";
        AddFolders(user, name);
        users.push_back(std::move(user));
    }
    if (BuildAccountsBlock(groups, users, data.block)) {
        data.users = userCount;
        data.groups = groupCount;
    } else {
        data.block.clear();
    }
    return data;
}

const t_blockdata& BlockOf(int count, bool manyGroups)
{
    static std::map<std::pair<int, bool>, t_blockdata> cache;
    t_blockdata& data = cache[{count, manyGroups}];
    if (data.block.empty()) {
        data = BuildBlock(count, manyGroups);
        if (data.block.empty()) {
            std::fprintf(stderr, "accounts block not built\n");
            std::exit(1);
        }
    }
    return data;
}

// The most accounts, up to the protocol's 65,535, whose block fits one message: with five
// folders each, 65,535 accounts make a block longer than a message carries.
int LargestFittingCount(bool manyGroups)
{
    int fits = 10000;
    int tooMany = 65536;
    if (!BuildBlock(tooMany - 1, manyGroups).block.empty()) {
        return tooMany - 1;
    }
    while (tooMany - fits > 1) {
        const int middle = fits + (tooMany - fits) / 2;
        (BuildBlock(middle, manyGroups).block.empty() ? tooMany : fits) = middle;
    }
    return fits;
}

void BM_ParseBlock(benchmark::State& state)
{
    const t_blockdata& data = BlockOf(static_cast<int>(state.range(0)), false);
    std::size_t parsed = 0;
    for (auto _ : state) {
        std::vector<t_group> groups;
        std::vector<t_user> users;
        const auto start = std::chrono::steady_clock::now();
        if (!ParseAccountsBlock(data.block.data(), data.block.size(), groups, users)) {
            state.SkipWithError("block not parsed");
            return;
        }
        state.SetIterationTime(Seconds(start)); // freeing the records is not part of either
        parsed = users.size();
        benchmark::DoNotOptimize(users.data());
    }
    if (parsed != static_cast<std::size_t>(data.users)) {
        state.SkipWithError("not every user parsed");
    }
    state.counters["users"] = static_cast<double>(parsed);
}

// Parse, fill the list, show the first account's pages, and paint the shown dialog.
template <class Dialog> void OpenDialog(benchmark::State& state, bool manyGroups)
{
    const t_blockdata& data = BlockOf(static_cast<int>(state.range(0)), manyGroups);
    const int expected = manyGroups ? data.groups : data.users;
    int listed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto dialog = std::make_unique<Dialog>(nullptr, false);
        if (!dialog->ParseAccounts(data.block.data(), data.block.size())) {
            state.SkipWithError("block not parsed");
            return;
        }
        dialog->show();
        QApplication::processEvents();
        state.SetIterationTime(Seconds(start));
        listed = dialog->accountList()->count();
        if (dialog->CurrentAccount() == nullptr) {
            state.SkipWithError("no account shown");
            return;
        }
    }
    if (listed != expected) {
        state.SkipWithError("not every account listed");
    }
    state.counters["listed"] = listed;
}

void BM_OpenUsersDialog(benchmark::State& state)
{
    OpenDialog<CUsersDlg>(state, false);
}

void BM_OpenGroupsDialog(benchmark::State& state)
{
    OpenDialog<CGroupsDlg>(state, true);
}

// Clicking from one user to another in the open dialog: check, store, load four pages.
void BM_SwitchUser(benchmark::State& state)
{
    const t_blockdata& data = BlockOf(static_cast<int>(state.range(0)), false);
    CUsersDlg dialog(nullptr, false);
    dialog.ParseAccounts(data.block.data(), data.block.size());
    dialog.show();
    QApplication::processEvents();
    QListWidget* list = dialog.accountList();
    const int lines[] = {list->count() / 3, 2 * list->count() / 3};
    int switches = 0;
    int shownRight = 0;
    for (auto _ : state) {
        const int line = lines[switches % 2];
        const auto start = std::chrono::steady_clock::now();
        list->setCurrentRow(line); // runs the selection change
        QApplication::processEvents();
        state.SetIterationTime(Seconds(start));
        ++switches;
        shownRight += dialog.ShownIndex() == line ? 1 : 0;
    }
    if (shownRight != switches) {
        state.SkipWithError("a switch did not show its user");
    }
    state.counters["switches"] = switches;
}

// 1,000 and 10,000 accounts, and the most that fit one message.
void RegisterAt(const char* name, void (*run)(benchmark::State&), int largest)
{
    auto* bench = benchmark::RegisterBenchmark(name, run);
    for (int size : {1000, 10000, largest}) {
        bench->Arg(size);
    }
    bench->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    const int users = LargestFittingCount(false);
    const int groups = LargestFittingCount(true);
    std::printf("Largest sizes that fit one message with %d folders an account: %d users, %d groups\n",
                kFoldersPerAccount, users, groups);
    RegisterAt("BM_ParseBlock", BM_ParseBlock, users);
    RegisterAt("BM_OpenUsersDialog", BM_OpenUsersDialog, users);
    RegisterAt("BM_OpenGroupsDialog", BM_OpenGroupsDialog, groups);
    RegisterAt("BM_SwitchUser", BM_SwitchUser, users);
    CGrowthReporter reporter;
    RunOffscreenBenchmarks(argc, argv, &reporter);
    return CheckGrowth(reporter) ? 0 : 1;
}
