// A group search that found 2,000 groups (the reply is not paged): the rows filled and first
// painted, and the mouse swept over them, each move answered with the repaint it asks for.
// Floor: a list view with the default delegate over the same group numbers. Goals: the fill
// and first paint within 2x the floor, a hover move within 16 ms; each reports its ratio.
#include "bench/common/benchmain.h"
#include "groups/join/groupsearch.h"
#include "groups/join/groupsearchdelegate.h"
#include "groups/join/groupsearchmodel.h"

#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kGroups = 2000;

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

std::vector<std::unique_ptr<tagSearchGroupParam>> Groups()
{
    std::vector<std::unique_ptr<tagSearchGroupParam>> out;
    for (int i = 0; i < kGroups; ++i)
        out.push_back(std::make_unique<tagSearchGroupParam>(
            tagSearchGroupParam{QStringLiteral("G%1").arg(i), QString::number(100000 + i),
                                QStringLiteral("产品、价格与渠道的讨论，欢迎同行加入一起交流经验和资源 %1").arg(i),
                                QStringLiteral("销售交流群 %1").arg(i)}));
    return out;
}

void Paint(QWidget* w)
{
    w->repaint();
    QApplication::processEvents();
}

// One fill and first paint of a default list over the same group numbers.
class DefaultList {
public:
    DefaultList()
    {
        view_.setModel(&model_);
        view_.setUniformItemSizes(true);
        view_.resize(782, 370);
        view_.show();
        for (int i = 0; i < kGroups; ++i)
            texts_ << QString::number(100000 + i);
    }
    double FillMs()
    {
        model_.setStringList({});
        Paint(view_.viewport());
        const auto start = std::chrono::steady_clock::now();
        model_.setStringList(texts_);
        Paint(view_.viewport());
        return Ms(start);
    }

private:
    QListView view_;
    QStringListModel model_;
    QStringList texts_;
};

void BM_DefaultListFill(benchmark::State& state)
{
    DefaultList list;
    double total = 0;
    for (auto _ : state)
        total += list.FillMs();
    state.counters["ms"] = total / double(state.iterations());
}

void BM_SearchListFill(benchmark::State& state)
{
    TfrmGroupSearch dlg;
    dlg.show();
    dlg.ResultList()->show();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rows = Groups();
        // A search empties the list when it starts, before its request goes out, as the
        // dialog does; the fill comes with the reply.
        dlg.Model()->Clear();
        Paint(dlg.ResultList()->viewport());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        dlg.Model()->SetRows(std::move(rows));
        Paint(dlg.ResultList()->viewport());
        total += Ms(start);
    }
    DefaultList floorList;
    double floor = 0;
    constexpr int kFloorRuns = 200;
    for (int i = 0; i < kFloorRuns; ++i)
        floor += floorList.FillMs();
    floor /= kFloorRuns;
    const double ms = total / double(state.iterations());
    state.counters["ms"] = ms;
    state.counters["floor_ms"] = floor;
    state.counters["ratio_to_floor"] = ms / floor;
    state.counters["goal_ratio"] = 2.0;
}

void BM_SearchHoverMove(benchmark::State& state)
{
    TfrmGroupSearch dlg;
    dlg.show();
    dlg.ResultList()->show();
    dlg.Model()->SetRows(Groups());
    QWidget* vp = dlg.ResultList()->viewport();
    Paint(vp);
    int y = 0;
    double total = 0;
    for (auto _ : state) {
        y = (y + 7) % vp->height();
        const QPointF at(700, y);
        const auto start = std::chrono::steady_clock::now();
        QMouseEvent move(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, {}, {});
        QApplication::sendEvent(vp, &move);
        QApplication::processEvents();
        total += Ms(start);
    }
    const double ms = total / double(state.iterations());
    state.counters["ms"] = ms;
    state.counters["goal_ms"] = 16.0;
    state.counters["ratio_to_goal"] = ms / 16.0;
}

void Prepare()
{
    benchmark::RegisterBenchmark("DefaultListFill2000", BM_DefaultListFill)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SearchListFill2000", BM_SearchListFill)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SearchHoverMove", BM_SearchHoverMove)->Unit(benchmark::kMillisecond);
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
