// A user with 1,000, 16,384 and 65,535 shared folders (the most a record carries): opening the
// users dialog on the folders page, and editing there (add a folder and remove it again, set
// another folder as home). Beside them, the same block parsed and the same number of lines put
// into a bare tree widget, shown and painted. Counters prove every folder was listed and each
// edit happened. After the runs the growth from each size to the next is checked (n log n
// passes, n squared fails the program).
#include "GrowthCheck.h"
#include "OffscreenBenchmarks.h"
#include "accounts/AccountsBlock.h"
#include "accounts/ui/UsersDlg.h"
#include "ui/common/SAPrefsSubDlg.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

// One user whose folders are in no particular order, so that listing them sorts.
const std::vector<std::uint8_t>& BlockOf(int folders)
{
    static std::map<int, std::vector<std::uint8_t>> cache;
    std::vector<std::uint8_t>& block = cache[folders];
    if (!block.empty()) {
        return block;
    }
    std::vector<int> numbers(static_cast<std::size_t>(folders));
    std::iota(numbers.begin(), numbers.end(), 0);
    std::mt19937 random(4711);
    std::shuffle(numbers.begin(), numbers.end(), random);
    t_user user;
    user.userName = "alice";
    for (int number : numbers) {
        t_sharedfolder folder;
        folder.path = (number % 3 == 0 ? "/SRV/FTP/" : "/srv/ftp/") + std::to_string(number);
        folder.aliases = {"/pub/" + std::to_string(number)};
        folder.readFiles = folder.listDirs = folder.includeSubdirs = 1;
        folder.isHome = user.folders.empty() ? 1 : 0;
        user.folders.push_back(folder);
    }
    if (!BuildAccountsBlock({}, {user}, block)) {
        std::fprintf(stderr, "accounts block not built\n");
        std::exit(1);
    }
    return block;
}

CSAPrefsSubDlg* PageOf(QWidget* control)
{
    for (QWidget* widget = control; widget != nullptr; widget = widget->parentWidget()) {
        if (auto* page = qobject_cast<CSAPrefsSubDlg*>(widget)) {
            return page;
        }
    }
    return nullptr;
}

struct t_openfolders
{
    std::unique_ptr<CUsersDlg> dialog;
    QTreeWidget* list = nullptr;
};

// Parses the block, shows the dialog with its first user, brings the folders page to the front
// and lets it paint.
t_openfolders OpenOnFolders(const std::vector<std::uint8_t>& block)
{
    t_openfolders open;
    open.dialog = std::make_unique<CUsersDlg>(nullptr, false);
    if (!open.dialog->ParseAccounts(block.data(), block.size())) {
        return {};
    }
    open.dialog->show();
    open.list = open.dialog->findChild<QTreeWidget*>("folderList");
    if (open.list == nullptr) {
        return {};
    }
    open.dialog->ShowPage(PageOf(open.list));
    QApplication::processEvents();
    return open;
}

void BM_ParseBlock(benchmark::State& state)
{
    const std::vector<std::uint8_t>& block = BlockOf(static_cast<int>(state.range(0)));
    std::size_t parsed = 0;
    for (auto _ : state) {
        std::vector<t_group> groups;
        std::vector<t_user> users;
        const auto start = std::chrono::steady_clock::now();
        if (!ParseAccountsBlock(block.data(), block.size(), groups, users) || users.size() != 1) {
            state.SkipWithError("block not parsed");
            return;
        }
        state.SetIterationTime(Seconds(start));
        parsed = users[0].folders.size();
    }
    state.counters["folders"] = static_cast<double>(parsed);
}

// The widget's own cost: as many lines, already in order, into a bare tree in one call.
void BM_BareTree(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    int listed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto tree = std::make_unique<QTreeWidget>();
        tree->setColumnCount(2);
        tree->setRootIsDecorated(false);
        tree->setUniformRowHeights(true);
        QList<QTreeWidgetItem*> lines;
        lines.reserve(count);
        for (int i = 0; i < count; ++i) {
            auto* line = new QTreeWidgetItem;
            line->setText(0, QStringLiteral("/srv/ftp/%1").arg(i));
            line->setText(1, QStringLiteral("/pub/%1").arg(i));
            lines.push_back(line);
        }
        tree->addTopLevelItems(lines);
        tree->show();
        QApplication::processEvents();
        state.SetIterationTime(Seconds(start));
        listed = tree->topLevelItemCount();
    }
    if (listed != count) {
        state.SkipWithError("not every line listed");
    }
    state.counters["listed"] = listed;
}

void BM_ShowFolders(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t>& block = BlockOf(count);
    int listed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const t_openfolders open = OpenOnFolders(block);
        state.SetIterationTime(Seconds(start));
        if (open.list == nullptr) {
            state.SkipWithError("dialog not opened");
            return;
        }
        listed = open.list->topLevelItemCount();
    }
    if (listed != count) {
        state.SkipWithError("not every folder listed");
    }
    state.counters["listed"] = listed;
}

// Add a folder (its line goes in sorted place, the path editor opens) and remove it again.
void BM_AddAndRemoveFolder(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const t_openfolders open = OpenOnFolders(BlockOf(count));
    if (open.list == nullptr) {
        state.SkipWithError("dialog not opened");
        return;
    }
    auto* add = open.dialog->findChild<QPushButton*>("addButton");
    auto* remove = open.dialog->findChild<QPushButton*>("removeButton");
    int edits = 0;
    int seen = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        add->click();
        seen += open.list->topLevelItemCount() == count + 1 ? 1 : 0;
        open.list->closePersistentEditor(open.list->currentItem(), 0);
        remove->click();
        QApplication::processEvents();
        state.SetIterationTime(Seconds(start));
        seen += open.list->topLevelItemCount() == count ? 1 : 0;
        ++edits;
    }
    if (seen != 2 * edits ||
        open.dialog->CurrentAccount()->folders.size() != static_cast<std::size_t>(count)) {
        state.SkipWithError("a folder was not added or not removed");
    }
    state.counters["edits"] = edits;
}

// Select another line and make its folder the home folder.
void BM_SetHomeFolder(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const t_openfolders open = OpenOnFolders(BlockOf(count));
    if (open.list == nullptr) {
        state.SkipWithError("dialog not opened");
        return;
    }
    auto* home = open.dialog->findChild<QPushButton*>("homeButton");
    const int rows[] = {count / 3, 2 * count / 3};
    int edits = 0;
    int homeRight = 0;
    for (auto _ : state) {
        QTreeWidgetItem* line = open.list->topLevelItem(rows[edits % 2]);
        const auto start = std::chrono::steady_clock::now();
        open.list->setCurrentItem(line);
        home->click();
        QApplication::processEvents();
        state.SetIterationTime(Seconds(start));
        const auto index = static_cast<std::size_t>(line->data(0, Qt::UserRole).toInt());
        homeRight += open.dialog->CurrentAccount()->folders.at(index).isHome != 0 ? 1 : 0;
        ++edits;
    }
    if (homeRight != edits) {
        state.SkipWithError("a folder did not become home");
    }
    state.counters["edits"] = edits;
}

void Sizes(benchmark::internal::Benchmark* bench)
{
    for (int size : {1000, 16384, 65535}) {
        bench->Arg(size);
    }
}

BENCHMARK(BM_ParseBlock)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTree)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowFolders)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddAndRemoveFolder)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetHomeFolder)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    CGrowthReporter reporter;
    RunOffscreenBenchmarks(argc, argv, &reporter);
    return CheckGrowth(reporter) ? 0 : 1;
}
