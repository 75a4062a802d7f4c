/*
 * Carries a benchmark's setup from static initialization into main(), which then runs the whole
 * process from it. A Bench object at namespace scope stores its Setup in one shared slot, and a
 * second one would replace the first. main() takes a copy and goes through it in a fixed order:
 * first, the application, prepare, the command line, the runs, the report.
 */
#include "bench/common/benchmain.h"

#include <QApplication>

#include <memory>
#include <optional>

namespace {

// A local static is made on first use, so a Bench in another source file can fill it however
// static initialization is ordered.
std::optional<benchmain::Setup>& Registered()
{
    static std::optional<benchmain::Setup> setup;
    return setup;
}

std::unique_ptr<QCoreApplication> MakeApp(benchmain::App app, int& argc, char** argv)
{
    switch (app) {
    case benchmain::App::None: return nullptr;
    case benchmain::App::Core: return std::make_unique<QCoreApplication>(argc, argv);
    case benchmain::App::Gui: return std::make_unique<QGuiApplication>(argc, argv);
    case benchmain::App::Widgets: return std::make_unique<QApplication>(argc, argv);
    }
    return nullptr;
}

}  // namespace

namespace benchmain {

Bench::Bench(Setup setup)
{
    Registered() = std::move(setup);
}

}  // namespace benchmain

int main(int argc, char** argv)
{
    const benchmain::Setup setup = Registered().value_or(benchmain::Setup{.app = benchmain::App::None});
    if (setup.first)
        setup.first();
    const bool windowSystem = setup.app == benchmain::App::Gui || setup.app == benchmain::App::Widgets;
    if (windowSystem && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = MakeApp(setup.app, argc, argv);
    if (setup.prepare)
        setup.prepare();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    if (setup.report) {
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        status = setup.report(reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return status;
}
