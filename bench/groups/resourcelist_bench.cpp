// The group resource list under a user's hand: a click that ticks a row, a mouse move that
// changes the hot row and underlines its title, and one scroll frame of a long list. Goals: a
// click or move answered within 100 ms, a scroll frame within 16 ms; each reports its ratio to
// the goal (below 1 passes).
#include "card/cardfonts.h"
#include "groups/resources/groupresdatum.h"
#include "groups/resources/resourcelistmodel.h"

#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

void Report(benchmark::State& state, double totalMs, double goalMs)
{
    const double ms = totalMs / static_cast<double>(state.iterations());
    state.counters["ms"] = ms;
    state.counters["goal_ms"] = goalMs;
    state.counters["ratio_to_goal"] = ms / goalMs;
}

void Send(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, target->mapToGlobal(at), button, buttons, {});
    QApplication::sendEvent(target, &e);
}

// A manager's list of `count` rows with long titles. No events are processed after SetGroup,
// so its first load (there is no service here) never starts.
void Fill(TfmGroupResdatum& frame, int count)
{
    frame.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    tagEnumGroupParam group;
    group.groupid = QStringLiteral("G1");
    group.memlevel = 10;
    frame.SetGroup(group, 11, 0);
    std::vector<tagGroupEnumResourceParam> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        rows[size_t(i)].datumid = QStringLiteral("R%1").arg(i);
        rows[size_t(i)].title = QStringLiteral("第%1份共享资料 A shared document with quite a long title").arg(i);
        rows[size_t(i)].sendname = QStringLiteral("演示用户");
        rows[size_t(i)].uploaddate = 1'700'000'000'000 + i;
    }
    frame.Rows()->SetRows(std::move(rows));
    frame.ListView1()->doItemsLayout();
}

void BM_TickClick(benchmark::State& state)
{
    TfmGroupResdatum frame;
    Fill(frame, TfmGroupResdatum::kPageSize);
    QWidget* viewport = frame.ListView1()->viewport();
    const QRect title = frame.TitleRect(3);
    const QPoint at(title.right() + 40, title.center().y());
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Send(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Send(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        viewport->repaint();
        total += Ms(start);
    }
    Report(state, total, 100.0);
}

void BM_HoverTitle(benchmark::State& state)
{
    TfmGroupResdatum frame;
    Fill(frame, TfmGroupResdatum::kPageSize);
    QWidget* viewport = frame.ListView1()->viewport();
    const QPoint over[2] = {frame.TitleRect(2).center(), frame.TitleRect(5).center()};
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Send(viewport, QEvent::MouseMove, over[n++ % 2], Qt::NoButton, Qt::NoButton);
        viewport->repaint();
        total += Ms(start);
    }
    Report(state, total, 100.0);
}

void BM_ScrollFrame(benchmark::State& state)
{
    TfmGroupResdatum frame;
    Fill(frame, 1000);
    QScrollBar* bar = frame.ListView1()->verticalScrollBar();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + bar->singleStep() * 3);
        frame.ListView1()->viewport()->repaint();
        total += Ms(start);
    }
    Report(state, total, 16.0);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallCardFontSubstitutes();
    benchmark::RegisterBenchmark("ResourceTickClick", BM_TickClick)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ResourceHoverTitle", BM_HoverTitle)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ResourceScrollFrame1000", BM_ScrollFrame)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
