#pragma once
// The benchmarks' one main() (benchmain.cpp, which tesv_bench links into every benchmark): it
// makes the application object the cases need (a window system's on the offscreen platform
// unless QT_QPA_PLATFORM names one, as scripts/bench does for each benchmark), runs what the
// benchmark's file prepares, then the cases the command line selects, and last the file's report.
// A benchmark's file holds its cases and, where they need more than Google Benchmark alone, one
// `benchmain::Bench` at namespace scope:
//
//     const benchmain::Bench kBench({.app = benchmain::App::Gui, .prepare = Prepare, .report = Report});
//
// Without one, main() makes no application object, as Google Benchmark's own main().
#include "bench/common/ratioreporter.h"

#include <functional>

namespace benchmain {

// The application object the cases run under.
enum class App { None, Core, Gui, Widgets };

struct Setup {
    // What must come first in the process, before the application is made (the program's heap).
    void (*first)() = nullptr;
    App app = App::Widgets;
    // Once the application is there and before the command line is read: loads what the cases
    // need (fonts, emoji, resources) and registers the cases made in code.
    std::function<void()> prepare = {};
    // After the runs, with every run's figures: prints them against their goals. Its value is
    // the benchmark's exit status. Without it, the runs go to Google Benchmark's own reporter
    // (so --benchmark_format holds).
    std::function<int(const RatioReporter&)> report = {};
};

// Hands the benchmark's setup to main(); one per benchmark.
class Bench {
public:
    explicit Bench(Setup setup);
};

}  // namespace benchmain
