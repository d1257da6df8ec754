// Reading and writing the settings block against copying the same bytes, the least any
// reader or writer must do.
#include "settings/ServerSettings.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A block the size of a busy server's: every setting filled, a long welcome message, address
// lists, and a few rules in each list.
std::vector<std::uint8_t> SampleBlock()
{
    CServerSettings settings;
    for (const Setting n : kAllSettings) {
        // Each value is derived from the setting's own number, so settings differ from one
        // another: number 7 holds 7000, and a text setting 7 gets 27 x's after its prefix.
        if (SettingDef(n).kind == SettingKind::Number) {
            settings.SetSettingNumber(n, ToNumber(n) * 1000);
        } else {
            settings.SetSettingText(n,
                                    "设置 " + std::string(static_cast<std::size_t>(20 + ToNumber(n)), 'x'));
        }
    }
    std::string welcome;
    for (int line = 0; line < 20; ++line) {
        welcome += "欢迎使用本服务器，第 " + std::to_string(line) + " 行\r\n";
    }
    // Set after the loop, which would otherwise replace these two texts with its short filler.
    settings.SetSettingText(Setting::WelcomeMessage, welcome);
    settings.SetSettingText(Setting::IpFilterAllowed,
                            "192.168.*.* 10.0.0.0/8 *.example.org /^ftp[0-9]+\\.local$/");
    CSpeedLimit rule;
    rule.weekdays = CSpeedLimit::kAllWeekdays;
    settings.DownloadRules().assign(4, rule);
    settings.UploadRules().assign(4, rule);
    return *settings.BuildSettingsBlock();
}

// The floor for both directions: the target buffer is allocated once before the loop, so an
// iteration costs the memcpy and no allocation.
void BM_CopyBlockBaseline(benchmark::State& state)
{
    const auto block = SampleBlock();
    std::vector<std::uint8_t> copy(block.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), block.data(), block.size());
        benchmark::DoNotOptimize(copy.data());
        // Together with the escaped pointer, this makes the compiler treat the copied bytes as
        // read; without it the repeated memcpy could be dropped as dead work.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
}
BENCHMARK(BM_CopyBlockBaseline);

// Allocates and frees a buffer in each iteration, which makes it the nearer comparison for
// BM_BuildSettingsBlock, whose result is also new each time.
void BM_CopyBlockIntoNewBufferBaseline(benchmark::State& state)
{
    const auto block = SampleBlock();
    for (auto _ : state) {
        std::vector<std::uint8_t> copy(block);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
}
BENCHMARK(BM_CopyBlockIntoNewBufferBaseline);

void BM_ParseSettingsBlock(benchmark::State& state)
{
    const auto block = SampleBlock();
    for (auto _ : state) {
        // A fresh object per iteration keeps one parse from reusing what the last left behind; its
        // construction and destruction are therefore timed too.
        CServerSettings settings;
        benchmark::DoNotOptimize(settings.ParseSettingsBlock(block.data(), block.size()));
        benchmark::DoNotOptimize(&settings);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
}
BENCHMARK(BM_ParseSettingsBlock);

void BM_BuildSettingsBlock(benchmark::State& state)
{
    const auto block = SampleBlock();
    CServerSettings settings;
    // Filled once, outside the timing, so the loop measures building alone, from settings that
    // came through the parser.
    settings.ParseSettingsBlock(block.data(), block.size());
    for (auto _ : state) {
        auto built = settings.BuildSettingsBlock();
        benchmark::DoNotOptimize(built->data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
}
BENCHMARK(BM_BuildSettingsBlock);

} // namespace
