// The group resource list under a user's hand: a click that ticks a row, a mouse move that changes
// the hot row and underlines its title, and one scroll frame of a long list. Goals: a click
// answered within 100 ms, a move (it repaints the hot row) or a scroll frame within a 16 ms frame;
// each reports its ratio to the goal (below 1 passes).
#include "bench/common/benchmain.h"
#include "bench/common/frametiming.h"
#include "card/cardfonts.h"
#include "groups/resources/groupresdatum.h"
#include "groups/resources/resourcelistmodel.h"

#include <QApplication>
#include <QListView>

namespace {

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
    frame.ResourceList()->doItemsLayout();
}

void BM_TickClick(benchmark::State& state)
{
    TfmGroupResdatum frame;
    Fill(frame, TfmGroupResdatum::kPageSize);
    QWidget* viewport = frame.ResourceList()->viewport();
    const QRect title = frame.TitleRect(3);
    const QPoint at(title.right() + 40, title.center().y());
    benchframe::TimeSteps(state, benchframe::kClickGoalMs, [&](int) {
        benchframe::Click(viewport, at);
        viewport->repaint();
    });
}

void BM_HoverTitle(benchmark::State& state)
{
    TfmGroupResdatum frame;
    Fill(frame, TfmGroupResdatum::kPageSize);
    QWidget* viewport = frame.ResourceList()->viewport();
    const QPoint over[2] = {frame.TitleRect(2).center(), frame.TitleRect(5).center()};
    benchframe::TimeSteps(state, benchframe::kFrameGoalMs, [&](int i) {
        benchframe::SendMouse(viewport, QEvent::MouseMove, over[i % 2]);
        viewport->repaint();
    });
}

void BM_ScrollFrame(benchmark::State& state)
{
    TfmGroupResdatum frame;
    Fill(frame, 1000);
    benchframe::ScrollFrames(state, frame.ResourceList());
}

void Prepare()
{
    InstallCardFontSubstitutes();
    benchmark::RegisterBenchmark("ResourceTickClick", BM_TickClick)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ResourceHoverTitle", BM_HoverTitle)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ResourceScrollFrame1000", BM_ScrollFrame)->Unit(benchmark::kMillisecond);
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
