// OK in the settings dialog (every page's controls checked, the pages stored into the cache and
// the cache asked whether it builds) beside the raw work behind it: parsing the block the
// server sent and building the one that goes back. Sized by the entries of the two IP filter
// lists, which the IP filter page checks entry by entry.
#include "OffscreenBenchmarks.h"
#include "local/Options.h"
#include "platform/qt/MessageBoxes.h"
#include "settings/ServerSettings.h"
#include "settings/ui/OptionsDlg.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

namespace {

// CPU seconds of this thread, where the whole OK runs: beside seven other engineers' builds,
// wall time would measure the machine's load.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A busy server's settings: every setting filled within its page's rules, a long welcome
// message, `entries` addresses in each filter list and a few speed rules each way.
std::vector<std::uint8_t> SampleBlock(int entries)
{
    CServerSettings settings;
    for (const Setting n : kAllSettings) {
        if (SettingDef(n).kind == SettingKind::Number) {
            settings.SetSettingNumber(n, 0);
        }
    }
    settings.SetSettingText(Setting::ServerPorts, "21");
    settings.SetSettingNumber(Setting::NumberOfThreads, 2);
    settings.SetSettingNumber(Setting::AdminPort, 14147);
    settings.SetSettingNumber(Setting::DownloadSpeedLimit, 100);
    settings.SetSettingNumber(Setting::UploadSpeedLimit, 100);
    settings.SetSettingNumber(Setting::ModeZMinLevel, 1);
    settings.SetSettingNumber(Setting::ModeZMaxLevel, 9);
    settings.SetSettingText(Setting::ImplicitSslPorts, "990");
    std::string welcome;
    for (int line = 0; line < 20; ++line) {
        welcome += "欢迎使用本服务器，第 " + std::to_string(line) + " 行\r\n";
    }
    settings.SetSettingText(Setting::WelcomeMessage, welcome);
    std::string list;
    for (int i = 0; i < entries; ++i) {
        list += (i == 0 ? "" : " ") + std::string("10.") + std::to_string(i / 65536 % 256) + "." +
                std::to_string(i / 256 % 256) + "." + std::to_string(i % 256);
    }
    settings.SetSettingText(Setting::IpFilterAllowed, list);
    settings.SetSettingText(Setting::IpFilterDisallowed, list);
    CSpeedLimit rule;
    rule.weekdays = CSpeedLimit::kAllWeekdays;
    settings.DownloadRules().assign(4, rule);
    settings.UploadRules().assign(4, rule);
    return *settings.BuildSettingsBlock();
}

const std::vector<std::uint8_t>& BlockOf(int entries)
{
    static std::map<int, std::vector<std::uint8_t>> blocks;
    auto [at, added] = blocks.try_emplace(entries);
    if (added) {
        at->second = SampleBlock(entries);
    }
    return at->second;
}

void BM_ParseAndBuildBaseline(benchmark::State& state)
{
    const std::vector<std::uint8_t>& block = BlockOf(static_cast<int>(state.range(0)));
    std::size_t built = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        CServerSettings settings;
        if (!settings.ParseSettingsBlock(block.data(), block.size())) {
            state.SkipWithError("block not parsed");
            return;
        }
        const std::optional<std::vector<std::uint8_t>> back = settings.BuildSettingsBlock();
        state.SetIterationTime(ThreadSeconds() - start);
        built = back ? back->size() : 0;
    }
    if (built != block.size()) {
        state.SkipWithError("the block did not come back whole");
    }
    state.counters["bytes"] = static_cast<double>(built);
}

// From the click on OK until the dialog has closed and stored, with every page loaded and the
// dialog shown.
void BM_SettingsDialogOk(benchmark::State& state)
{
    const std::vector<std::uint8_t>& block = BlockOf(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    COptions options(std::filesystem::path(dir.filePath(QStringLiteral("ui.xml")).toStdString()),
                     std::filesystem::path(dir.filePath(QStringLiteral("key")).toStdString()));
    int prompts = 0;
    messageboxes::SetAnswerer([&prompts](const messageboxes::Request&) {
        ++prompts;
        return true;
    });
    CServerSettings received;
    received.ParseSettingsBlock(block.data(), block.size());
    bool listsBack = false;
    {
        // The first dialog of the run loads the fonts and the style: not part of any OK.
        COptionsDlg warmUp(options, false);
        warmUp.ParseSettingsBlock(block.data(), block.size());
        QTimer::singleShot(0, &warmUp, [&warmUp] { warmUp.OnCancel(); });
        warmUp.Show();
    }
    for (auto _ : state) {
        COptionsDlg dialog(options, false);
        if (!dialog.ParseSettingsBlock(block.data(), block.size())) {
            state.SkipWithError("block not parsed");
            break;
        }
        double start = 0;
        QTimer::singleShot(0, &dialog, [&] {
            start = ThreadSeconds();
            dialog.findChild<QPushButton*>(QStringLiteral("ok"))->click();
        });
        const bool confirmed = dialog.Show();
        state.SetIterationTime(ThreadSeconds() - start);
        if (!confirmed) {
            state.SkipWithError("OK did not close the dialog");
            break;
        }
        // The pages stored what they loaded: the filter lists come back as they came.
        listsBack = dialog.BuildSettingsBlock().has_value();
        for (const Setting list : {Setting::IpFilterAllowed, Setting::IpFilterDisallowed}) {
            listsBack = listsBack && dialog.GetSettingText(list) == received.GetSettingText(list);
        }
    }
    messageboxes::SetAnswerer(nullptr);
    if (prompts != 0) {
        state.SkipWithError("a page refused the sample");
    }
    if (!listsBack) {
        state.SkipWithError("the filter lists did not come back as they came");
    }
    state.counters["entries"] = static_cast<double>(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* bench)
{
    for (int entries : {100, 10000}) {
        bench->Arg(entries);
    }
}

BENCHMARK(BM_ParseAndBuildBaseline)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsDialogOk)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RunOffscreenBenchmarks(argc, argv);
    return 0;
}
