// How fast a click is answered: an area button of the start window after login until the main
// window is shown and painted, and a tab of the main window until the other area is painted.
// The program's windows as main() wires them, logged in to a stand-in service, clicked after the
// pause a person takes to read the window. Goal: 100 ms
// for each click (reported as first_ms, worst_ms and mean_ms against goal_ms).
#include "bench/common/benchmain.h"
#include "core/data/tdm.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/keyring/memorykeyring.h"
#include "core/net/serviceaddress.h"
#include "core/seams/prompter.h"
#include "shell/areas/arearegistry.h"
#include "shell/mainwindow/mainwindow.h"
#include "shell/prompter/qtprompter.h"
#include "tests/app/demoprogram.h"
#include "tests/common/standin.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>

namespace {

constexpr int kReadingPauseMs = 2000;

// Counts paint events of the widgets of one window.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && obj->isWidgetType() && static_cast<QWidget*>(obj)->window() == window_)
            ++paints;
        return false;
    }

private:
    QWidget* window_;
};

// The program logged in as the demo account, for the whole run.
class Session {
public:
    static Session& Get()
    {
        static Session* session = new Session;
        return *session;
    }
    TfrmFuncsWindow& Start() { return program_->StartWindow(); }
    TfrmMainWindow& Main() { return program_->MainWindow(); }
    bool LoggedIn() const { return program_->StartWindow().LoggedIn(); }

private:
    Session()
    {
        demoprogram::PrepareDataFolder(home_.Path() + "/data/");
        SetKeyring(&keyring_);
        store_ = std::make_unique<TdmOtherStore>(g_DataFolder);
        store_->OpenLocalDb();
        SetServerUrl(standin_.BaseUrl());
        SetPrompter(&prompter_);
        program_ = demoprogram::MakeProgram();
        Start().show();
        demoprogram::LogInAsDemo(Start(), driver_);
        // A person reads the logged-in start window before the first click; the program's work
        // for idle moments (the main window made ready for its first show) runs meanwhile.
        QTest::qWait(kReadingPauseMs);
    }

    testsupport::Standin standin_{{"--tcp-port", "0"}};
    testsupport::TempHome home_;
    TMemoryKeyring keyring_;
    std::unique_ptr<TdmOtherStore> store_;
    TQtPrompter prompter_;
    testsupport::ModalDriver driver_;
    std::unique_ptr<TProgramWindows> program_;
};

// Milliseconds from the click until the window has painted what it shows. The rest of the same
// repaint is what painting posted (updates, layout requests); a timer the page armed to start its
// list's load after its first paint, behind a wait box, answers later than the click and is left
// to run after the measure.
double ClickAnswerMs(QWidget* target, QWidget* window)
{
    PaintCounter counter(window);
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(target, Qt::LeftButton);
    while (counter.paints == 0 && t.elapsed() < 5000)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

void Report(benchmark::State& state, const std::vector<double>& ms)
{
    double sum = 0;
    for (double m : ms)
        sum += m;
    state.counters["first_ms"] = ms.front();  // the window's first showing
    state.counters["mean_ms"] = sum / double(ms.size());
    state.counters["worst_ms"] = *std::max_element(ms.begin(), ms.end());
    state.counters["goal_ms"] = 100;
}

void BM_AreaButtonToMainWindow(benchmark::State& state)
{
    Session& s = Session::Get();
    if (!s.LoggedIn()) {
        state.SkipWithError("could not log in to the stand-in");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        QTest::qWait(50);  // what the previous click armed (the list's first load) runs out first
        s.Main().hide();
        s.Start().show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ms.push_back(ClickAnswerMs(s.Start().AreaImage(area::kCards), &s.Main()));
        if (!s.Main().isVisible()) {
            state.SkipWithError("the main window did not open");
            return;
        }
    }
    Report(state, ms);
}
BENCHMARK(BM_AreaButtonToMainWindow)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_MainWindowAreaSwitch(benchmark::State& state)
{
    Session& s = Session::Get();
    if (!s.LoggedIn()) {
        state.SkipWithError("could not log in to the stand-in");
        return;
    }
    s.Main().show();
    QWidget* tabs[] = {s.Main().findChild<QWidget*>("MessagesTab"), s.Main().findChild<QWidget*>("CardsTab")};
    const int areas[] = {area::kMessages, area::kCards};
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        ms.push_back(ClickAnswerMs(tabs[i % 2], &s.Main()));
        if (s.Main().CurrentArea() != areas[i % 2]) {
            state.SkipWithError("the tab did not switch the area");
            return;
        }
        ++i;
    }
    Report(state, ms);
}
BENCHMARK(BM_MainWindowAreaSwitch)->Iterations(30)->Unit(benchmark::kMillisecond);

const benchmain::Bench kBench({});

}  // namespace
