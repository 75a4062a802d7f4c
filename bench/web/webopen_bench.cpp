// The first open of a web area: the web module loaded, the browser engine started, a view made
// and shown, and a small page loaded, in a fresh process each round (the engine starts once
// per process). Ours, where the program starts without a shared OpenGL context and the module
// makes it when the first web area opens, against the reference of the same open in a process
// that made it with its QApplication (what every start paid before). Run it on X to include
// the OpenGL driver. Reported: ms per open of each (min/median/max of 3 rounds) and the ratio
// of the medians. Then, as a user meets it (the program's own engine flags, no GPU on X: Mesa's
// software renderer), the longest turn of the window's thread from the click to the page's
// first frame against the 100 ms a window may stop answering, and apart the longest while the
// module is prepared (its libraries read in on a worker, then the drawing decided and the engine
// started on turns of the window's thread apart: Qt starts the engine there, and it waits for its
// helper processes) and the longest from the making of the view to its first frame (what a click
// costs once the engine runs); black frames are the test's (WebAreaOnX in tests/webengine).
#include "bench/common/frametiming.h"
#include "shell/web/webmodule.h"
#include "shell/web/webview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr char kChild[] = "--open-once";
constexpr char kShareGl[] = "--share-gl";
constexpr char kTurns[] = "--turns";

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

// The module's view made in `window` and a page loaded in it, up to the page's first frame.
void ShowPage(QWidget& window, QVBoxLayout& column, bool& loaded)
{
    IWebModule* module = LoadWebModule();
    if (!module)
        return;
    TWebViewHooks hooks;
    hooks.loadFinished = [&](bool ok) { loaded = ok; };
    IWebView* view = module->CreateView(&window, std::move(hooks));
    column.addWidget(view->Widget());
    view->Load(QStringLiteral("data:text/html,<body style='background:rgb(250,200,40)'></body>"));
    QElapsedTimer limit;
    limit.start();
    bool drawn = false;
    while (!drawn && limit.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
        const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
        int yellow = 0;
        int all = 0;
        for (int y = 0; y < shot.height(); y += 8)
            for (int x = 0; x < shot.width(); x += 8, ++all)
                yellow += (shot.pixel(x, y) & 0xffffff) == 0xfac828;
        drawn = loaded && all && yellow * 3 > all;
    }
}

// In the child: the window's longest turn (ms) from the open to the page's first frame (-1 when
// the page never came), its longest while the module was prepared, and its longest from the
// making of the view to the page's first frame.
int TurnsOnce(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1000, 700);
    QPalette ground = window.palette();
    ground.setColor(QPalette::Window, QColor(230, 240, 250));
    window.setPalette(ground);
    window.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&window);
    window.show();
    bool loaded = false;
    double preparing = 0;
    double viewing = 0;
    const double longest = benchframe::LongestStallMs([&] {
        // As the area opens it: the module prepared first, the window answering meanwhile.
        preparing = benchframe::LongestStallMs([] {
            bool preloaded = false;
            PreloadWebModule([&preloaded] { preloaded = true; });
            while (!preloaded)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
        });
        viewing = benchframe::LongestStallMs([&] { ShowPage(window, *column, loaded); });
    });
    std::printf("%.3f %.3f %.3f\n", loaded ? longest : -1.0, preparing, viewing);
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

void Turns(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.path() + "/data");
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kTurns)});
        p.waitForFinished(90000);
        const QList<QByteArray> said = p.readAllStandardOutput().trimmed().split(' ');
        const double ms = said.value(0).toDouble();
        if (ms <= 0) {
            state.SkipWithError("the page did not come (is DISPLAY an X server?)");
            return;
        }
        state.SetIterationTime(ms / 1000);
        state.counters["longest_turn_ms"] = ms;
        state.counters["goal_ms"] = benchframe::kClickGoalMs;
        state.counters["ratio_to_goal"] = ms / benchframe::kClickGoalMs;
        state.counters["preparing_longest_turn_ms"] = said.value(1).toDouble();
        state.counters["view_longest_turn_ms"] = said.value(2).toDouble();
    }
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
            if (run.benchmark_name().find("LongestTurn") != std::string::npos)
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
    if (argc > 1 && std::strcmp(argv[1], kTurns) == 0)
        return TurnsOnce(argc, argv);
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
    benchmark::RegisterBenchmark("FirstOpenWithoutGpuLongestTurn", [](benchmark::State& s) { Turns(s); })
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
