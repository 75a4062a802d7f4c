// The first open of a web area: the web module loaded, the browser engine started, a view made
// and shown, and a small page loaded, in a fresh process each round (the engine starts once
// per process). Ours, where the program starts without a shared OpenGL context and the module
// makes it when the first web area opens, against the reference of the same open in a process
// that made it with its QApplication (what every start paid before). Run it on X to include
// the OpenGL driver. Reported: ms per open of each (min/median/max of 3 rounds) and the ratio
// of the medians.
#include "shell/web/webmodule.h"
#include "shell/web/webview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr char kChild[] = "--open-once";
constexpr char kShareGl[] = "--share-gl";

// In the child: the ms from the module's load to the page's end, or -1.
int OpenOnce(int argc, char** argv, bool shareGl)
{
    if (shareGl)
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QElapsedTimer t;
    t.start();
    IWebModule* module = LoadWebModule();
    if (!module)
        return 1;
    QWidget window;
    window.resize(800, 600);
    bool ok = false;
    TWebViewHooks hooks;
    hooks.loadFinished = [&](bool finished) {
        ok = finished;
        app.quit();
    };
    IWebView* view = module->CreateView(&window, std::move(hooks));
    view->Widget()->resize(window.size());
    window.show();
    view->Load(QStringLiteral("data:text/html,<p>first page</p>"));
    QTimer::singleShot(60000, &app, &QApplication::quit);
    app.exec();
    std::printf("%.3f\n", ok ? double(t.nsecsElapsed()) / 1e6 : -1.0);
    return 0;
}

double ChildOpenMs(bool shareGl)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QProcess p;
    p.setProcessEnvironment(env);
    QStringList args{QString::fromLatin1(kChild)};
    if (shareGl)
        args << QString::fromLatin1(kShareGl);
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(90000);
    return p.readAllStandardOutput().trimmed().toDouble();
}

void Open(benchmark::State& state, bool shareGl)
{
    for (auto _ : state) {
        const double ms = ChildOpenMs(shareGl);
        if (ms <= 0) {
            state.SkipWithError("the page did not load");
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
}

std::vector<double> g_ours;
std::vector<double> g_reference;

class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const bool reference = run.benchmark_name().find("Reference") != std::string::npos;
            (reference ? g_reference : g_ours).push_back(run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintRounds(const char* what, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    std::printf("%s: min %.1f, median %.1f, max %.1f ms\n", what, ms.front(), ms[ms.size() / 2], ms.back());
}

double Median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kChild) == 0)
        return OpenOnce(argc, argv, argc > 2 && std::strcmp(argv[2], kShareGl) == 0);
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("FirstOpen", [](benchmark::State& s) { Open(s, false); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3);
    benchmark::RegisterBenchmark("FirstOpenReferenceSharedGl", [](benchmark::State& s) { Open(s, true); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3);
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRounds("web area first open", g_ours);
    PrintRounds("the same with a shared OpenGL context (the reference)", g_reference);
    const double reference = Median(g_reference);
    std::printf("medians: %.2fx the reference\n", reference > 0 ? Median(g_ours) / reference : 0.0);
    benchmark::Shutdown();
    return 0;
}
