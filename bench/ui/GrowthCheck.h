#pragma once
// The growth check of the window benchmarks that run at several sizes: after the runs, the time
// of each family may grow at most 1.5 times as fast as the size from one size to the next (10
// times the accounts under 15 times the time), which n log n keeps and n squared breaks.

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// Keeps every run's time to check the growth once all have run.
class CGrowthReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const std::string name = run.benchmark_name();
                const std::string family = name.substr(0, name.find('/'));
                const int size = std::stoi(name.substr(name.find('/') + 1));
                times[family][size] = run.GetAdjustedRealTime();
            }
        }
    }

    std::map<std::string, std::map<int, double>> times;
};

// Growth between consecutive sizes: the time may grow at most 1.5 times as fast as the size (10
// times the accounts under 15 times the time), which n log n keeps and n squared breaks. False
// when a family grows faster.
inline bool CheckGrowth(const CGrowthReporter& reporter)
{
    bool good = true;
    std::printf("\nGrowth (time ratio against the size ratio; limit 1.5 x the size ratio; n log n ratio)\n");
    for (const auto& [family, bySize] : reporter.times) {
        for (auto it = bySize.begin(); std::next(it) != bySize.end(); ++it) {
            const auto next = std::next(it);
            const double n0 = it->first;
            const double n1 = next->first;
            const double nlogn = n1 * std::log(n1) / (n0 * std::log(n0));
            const double limit = 1.5 * n1 / n0;
            const double ratio = next->second / it->second;
            const bool ok = ratio < limit;
            good = good && ok;
            std::printf("%-20s %6d -> %6d: x%6.2f (limit x%.2f, n log n x%.2f) %s\n", family.c_str(),
                        it->first, next->first, ratio, limit, nlogn, ok ? "ok" : "GROWS TOO FAST");
        }
    }
    return good;
}
