// A fixed group of 5,000 members in its member view: filling the rows from the held member
// list with the first paint after it, against the floor of a QListView over a QStringListModel
// of the same names (goal: within 2x), and scrolling the list by one page a frame (goal: 16 ms
// a step). Each benchmark reports its ratio to the goal (below 1 passes).
#include "app/start/startheap.h"
#include "bench/common/benchmain.h"
#include "bench/common/frametiming.h"
#include "card/cardfonts.h"
#include "company/fmfixgrpcardview.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kMembers = 5000;
constexpr QSize kViewSize{680, 640};

QString Name(int i)
{
    return QStringLiteral("欧阳明远%1").arg(i);
}

QStringList Names()
{
    QStringList names;
    names.reserve(kMembers);
    for (int i = 0; i < kMembers; ++i)
        names << Name(i);
    return names;
}

std::shared_ptr<TFixGroupCache> Members()
{
    auto cache = std::make_shared<TFixGroupCache>();
    TFixMemberList members;
    members.reserve(kMembers);
    for (int i = 0; i < kMembers; ++i) {
        auto node = std::make_unique<TFixMemberNode>();
        node->member.companyid = QStringLiteral("CO1");
        node->member.id = QStringLiteral("P%1").arg(i);
        node->member.name101 = Name(i);
        node->member.company102 = i % 2 ? QStringLiteral("演示公司") : QString();
        members.push_back(std::move(node));
    }
    cache->members = std::move(members);
    return cache;
}

const tagComFixgroupParam kGroup{QStringLiteral("FG112"), 112, 0, QStringLiteral("CO1")};

struct Timing {
    double fillMs = 0;
    double paintMs = 0;
};

// The floor: the members' names into a plain list view, then its first paint.
Timing Floor(const TFixMemberList& members)
{
    QListView view;
    view.setUniformItemSizes(true);
    view.resize(kViewSize);
    QStringListModel model;
    view.setModel(&model);
    view.show();
    QApplication::processEvents();
    Timing t;
    auto start = std::chrono::steady_clock::now();
    QStringList names;
    names.reserve(qsizetype(members.size()));
    for (const auto& m : members)
        names << m->member.name101;
    model.setStringList(names);
    t.fillMs = benchframe::MsSince(start);
    start = std::chrono::steady_clock::now();
    view.viewport()->repaint();
    t.paintMs = benchframe::MsSince(start);
    return t;
}

void BM_FillAndFirstPaint(benchmark::State& state)
{
    const auto cache = Members();
    auto none = std::make_shared<TFixGroupCache>();
    none->members = TFixMemberList{};
    Timing ours;
    Timing floor;
    for (auto _ : state) {
        // A view that has shown a group before: its strips are laid out, as the floor's view is.
        TfmFixgrpCardView view;
        view.resize(kViewSize);
        view.show();
        view.ShowFixedGroup(kGroup, QStringLiteral("CO1"), none);
        QApplication::processEvents();
        auto start = std::chrono::steady_clock::now();
        view.ShowFixedGroup(kGroup, QStringLiteral("CO1"), cache);
        ours.fillMs += benchframe::MsSince(start);
        start = std::chrono::steady_clock::now();
        view.MemberList()->viewport()->repaint();
        ours.paintMs += benchframe::MsSince(start);
        const Timing f = Floor(*cache->members);
        floor.fillMs += f.fillMs;
        floor.paintMs += f.paintMs;
    }
    const double n = double(state.iterations());
    state.counters["fill_ms"] = ours.fillMs / n;
    state.counters["paint_ms"] = ours.paintMs / n;
    state.counters["floor_fill_ms"] = floor.fillMs / n;
    state.counters["floor_paint_ms"] = floor.paintMs / n;
    state.counters["ratio_to_goal"] = (ours.fillMs + ours.paintMs) / (floor.fillMs + floor.paintMs) / 2.0;
}

void BM_ScrollByOnePage(benchmark::State& state)
{
    TfmFixgrpCardView view;
    view.resize(kViewSize);
    view.show();
    view.ShowFixedGroup(kGroup, QStringLiteral("CO1"), Members());
    QApplication::processEvents();
    QListView* list = view.MemberList();
    benchframe::ScrollFrames(state, list, list->verticalScrollBar()->pageStep());
}

void BM_FloorScrollByOnePage(benchmark::State& state)
{
    QListView view;
    view.setUniformItemSizes(true);
    view.resize(kViewSize);
    QStringListModel model(Names());
    view.setModel(&model);
    view.show();
    QApplication::processEvents();
    benchframe::ScrollFrames(state, &view, view.verticalScrollBar()->pageStep());
}

void Prepare()
{
    InstallCardFontSubstitutes();
    benchmark::RegisterBenchmark("FixGroupFillAndFirstPaint5000", BM_FillAndFirstPaint)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FixGroupScrollByOnePage5000", BM_ScrollByOnePage)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FloorScrollByOnePage5000", BM_FloorScrollByOnePage)->Unit(benchmark::kMillisecond);
}

// The heap as the program's main() sets it up: what the program takes from its heap would
// otherwise be a fresh mapping each time, faulted in page by page, which on a loaded
// machine costs more than the work measured.
const benchmain::Bench kBench({.first = PrepareStartHeap, .prepare = Prepare});

}  // namespace
