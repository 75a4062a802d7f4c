#pragma once
// A window that makes rows, tiles, chips, panels or items from what the service or another user
// sent, fed 10, 1,000 and 10,000 of them. One run is one open: `prepare` makes the window
// (untimed) and hands back the timed open, which is followed by its layout and first paint;
// `check` then tells whether every entry is there. Goals: 10,000 entries take at most 10x the
// time of 1,000 (`ratio_to_1000` against `goal_ratio`), and no turn of the window's thread lasts
// over 100 ms (`stall_ms` against `stall_goal_ms`); lower is better. `rss_growth_MB` is what one
// open leaves in memory while its window lives.
//
// Each place is registered by name with `RegisterPlace`; docs/ARCHITECTURE.md lists every place
// beside its benchmark, and scripts/rowplaces-check holds the two together.
#include "bench/common/frametiming.h"
#include "bench/common/residentmemory.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace benchrows {

inline constexpr double kGoalRatio = 10;
inline constexpr double kStallGoalMs = 100;
inline constexpr int kSizes[] = {10, 1000, 10000};

struct Open {
    std::function<void()> open;
    std::function<bool()> check;
    std::shared_ptr<void> keep;  // the window and its data, alive until the open is measured
};

using Prepare = std::function<Open(int entries)>;

// The mean open time of each place and entry count run so far.
inline std::map<std::string, std::map<int, double>>& OpenMs()
{
    static std::map<std::string, std::map<int, double>> ms;
    return ms;
}

inline void Run(benchmark::State& state, const std::string& place, const Prepare& prepare)
{
    const int entries = int(state.range(0));
    double total = 0;
    double stall = 0;
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double rssBefore = benchmemory::ResidentMb();
        Open open = prepare(entries);
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        stall = std::max(stall, benchframe::LongestStallMs([&] {
                             open.open();
                             for (int turn = 0; turn < 3; ++turn)
                                 QApplication::processEvents();
                         }));
        total += benchframe::MsSince(start);

        state.PauseTiming();
        const bool whole = open.check();
        growth = std::max(growth, benchmemory::ResidentMb() - rssBefore);
        open = {};
        QApplication::processEvents();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the entries were not all there");
            break;
        }
    }
    const double ms = total / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    OpenMs()[place][entries] = ms;
    state.counters["ms"] = ms;
    state.counters["stall_ms"] = stall;
    state.counters["stall_goal_ms"] = kStallGoalMs;
    state.counters["stall_ratio_to_goal"] = stall / kStallGoalMs;
    state.counters["rss_growth_MB"] = growth;
    const auto thousand = OpenMs()[place].find(1000);
    if (entries == 10000 && thousand != OpenMs()[place].end() && thousand->second > 0) {
        state.counters["ratio_to_1000"] = ms / thousand->second;
        state.counters["goal_ratio"] = kGoalRatio;
    }
}

// Registers the place `place` at 10, 1,000 and 10,000 entries.
inline void RegisterPlace(const char* place, Prepare prepare)
{
    auto* bench = benchmark::RegisterBenchmark(
        place, [name = std::string(place), prepare = std::move(prepare)](benchmark::State& state) {
            Run(state, name, prepare);
        });
    for (int size : kSizes)
        bench->Arg(size);
    bench->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace benchrows
