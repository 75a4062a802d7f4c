// The member picker with a department of 5,000 active people:
// - filling the sorted middle list, against the floor of QListWidget::addItems of the same
//   captions already sorted into a list of the same size, painted as the picker's list is
//   (goal: within 3 times the floor). A department's people are put in order once, on the UI
//   thread, when its level arrives, so two fills are timed apart: the first (captions, their
//   order and the fill; the fetch itself not counted), with the order alone beside it, and
//   every later selection of the department. The first fill is also set against a floor that
//   orders too: the captions in the service's order sorted by Qt's own collation keys, then
//   listed (`ratio_to_ordering_floor`, lower is better);
// - select-all turned on and off, each answered within 100 ms;
// - one scroll frame of the middle list within 16 ms.
// Each reports its ratio to the goal (below 1 passes).
#include "bench/common/benchmain.h"
#include "bench/common/frametiming.h"
#include "card/cardfonts.h"
#include "company/addmember.h"
#include "company/captionorder.h"

#include <QApplication>
#include <QCollator>
#include <QListWidget>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr int kPeople = 5000;

TfrmAddMember::Level Department()
{
    static const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾");
    static const QString given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华文");
    TfrmAddMember::Level level;
    tagEnumDepartMemberParam sub;
    sub.generalid = QStringLiteral("DPX");
    sub.name = QStringLiteral("空部门");
    sub.type = 1;
    level.push_back(sub);
    for (int i = 0; i < kPeople; ++i) {
        tagEnumDepartMemberParam m;
        m.generalid = QStringLiteral("CP%1").arg(i);
        m.name = QString(surnames[(i * 7) % surnames.size()]) + given[(i * 13) % given.size()]
            + given[(i / 3) % given.size()] + QString::number(i % 97);
        m.title = i % 5 == 0 ? QStringLiteral("经理") : QString();
        m.type = 0;
        m.status = 1;
        level.push_back(std::move(m));
    }
    return level;
}

// The people's captions in the service's order, as the picker makes them.
QStringList Captions(const TfrmAddMember::Level& level)
{
    QStringList captions;
    for (const auto& m : level) {
        if (m.type == 0)
            captions << (m.title.isEmpty() ? m.name : m.name + QStringLiteral(" - [") + m.title + QLatin1Char(']'));
    }
    return captions;
}

// The picker open on the company R, whose level holds the empty department DPX and the 5,000
// people; with `peopleInDpx` the people are in DPX instead.
struct Picker {
    explicit Picker(bool peopleInDpx = false)
    {
        d.SetLevelFetch([this, peopleInDpx](const QString& id) -> std::optional<TfrmAddMember::Level> {
            const auto start = std::chrono::steady_clock::now();
            TfrmAddMember::Level fetched;
            if (id == QStringLiteral("R"))
                fetched.assign(level.begin(), peopleInDpx ? level.begin() + 1 : level.end());
            else if (peopleInDpx)
                fetched.assign(level.begin() + 1, level.end());
            fetchMs += benchframe::MsSince(start);
            return fetched;
        });
        d.LoadRoot();
        d.show();
        QApplication::processEvents();
        root = d.DepartmentTree()->topLevelItem(0);
        empty = root->child(0);
    }
    const TfrmAddMember::Level level = Department();
    double fetchMs = 0;  // spent in the stand-in fetch, which is no part of a fill
    TfrmAddMember d{nullptr, QStringLiteral("R"), QStringLiteral("公司")};
    QTreeWidgetItem* root = nullptr;
    QTreeWidgetItem* empty = nullptr;
};

// A click on a department: the picker takes the change up from the event loop; here just that
// posted call runs, no other events.
void Select(TfrmAddMember& d, QTreeWidgetItem* node)
{
    d.DepartmentTree()->setCurrentItem(node);
    QCoreApplication::sendPostedEvents(&d, QEvent::MetaCall);
}

// The floor: the same captions, already sorted, added at once to a bare list that is shown at
// the size and in the font of the picker's middle list and then painted, as the picker's fill
// is painted. For a first fill the bare list is new too, as the picker's list is. The same call
// on a list that is never shown and filled again and again, which paints nothing, is timed
// as well: it was the floor before.
struct Floor {
    explicit Floor(const QListWidget* filled) : font(filled->font()), size(filled->size())
    {
        for (int r = 0; r < filled->count(); ++r)
            sorted << filled->item(r)->text();
        unshown.resize(size);
    }
    // Both lists filled in turn; the shown list's time is returned, the other's added to
    // `unpaintedMs`.
    double Time(bool newList)
    {
        unshown.clear();
        const auto start = std::chrono::steady_clock::now();
        unshown.addItems(sorted);
        unpaintedMs += benchframe::MsSince(start);
        return Fill(sorted, newList);
    }
    // The captions in the service's order put in order with Qt's own collation keys, then
    // listed in a new list as by Time: the floor of a first fill that orders as well.
    double TimeOrdering(const QStringList& unordered, const QLocale& locale)
    {
        const auto start = std::chrono::steady_clock::now();
        const QCollator collator(locale);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(unordered.size()));
        for (const QString& caption : unordered)
            keys.push_back(collator.sortKey(caption));
        std::vector<int> order(keys.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a].compare(keys[b]) < 0; });
        QStringList ordered;
        ordered.reserve(unordered.size());
        for (const int k : order)
            ordered << unordered[k];
        const double ms = benchframe::MsSince(start);
        return ms + Fill(ordered, true);
    }

    double Fill(const QStringList& captions, bool newList)
    {
        if (newList || !shown) {
            shown = std::make_unique<QListWidget>();
            // Rows of one height, as in the picker: the list then lays out no row it does not show.
            shown->setUniformItemSizes(true);
            shown->setFrameShape(QFrame::NoFrame);
            shown->setFont(font);
            shown->resize(size);
            shown->show();
            QApplication::processEvents();
        }
        shown->clear();
        const auto start = std::chrono::steady_clock::now();
        shown->addItems(captions);
        shown->viewport()->repaint();
        return benchframe::MsSince(start);
    }
    const QFont font;
    const QSize size;
    QStringList sorted;
    std::unique_ptr<QListWidget> shown;
    QListWidget unshown;
    double unpaintedMs = 0;
};

void ReportFill(benchmark::State& state, double fill, double floor, double unpaintedFloor)
{
    state.counters["fill_ms"] = fill / double(state.iterations());
    state.counters["floor_ms"] = floor / double(state.iterations());
    state.counters["ratio_to_goal"] = fill / floor / 3.0;
    state.counters["unpainted_floor_ms"] = unpaintedFloor / double(state.iterations());
    state.counters["ratio_to_goal_unpainted"] = fill / unpaintedFloor / 3.0;
}

// The department selected again: its people are in order already.
void BM_FillSorted(benchmark::State& state)
{
    Picker p;
    Floor f(p.d.PeopleList());
    double fill = 0;
    double floor = 0;
    for (auto _ : state) {
        Select(p.d, p.empty);
        const auto start = std::chrono::steady_clock::now();
        Select(p.d, p.root);
        p.d.PeopleList()->viewport()->repaint();
        fill += benchframe::MsSince(start);
        floor += f.Time(false);
    }
    if (p.d.PeopleList()->count() != kPeople)
        state.SkipWithError("the middle list lost rows");
    ReportFill(state, fill, floor, f.unpaintedMs);
}

// The department selected for the first time: its level arrives, its people are put in order
// on the UI thread and listed. `order_ms` is that order alone, made from the captions in the
// service's order; it is part of `fill_ms`.
void BM_FirstFill(benchmark::State& state)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    double fill = 0;
    double floor = 0;
    double order = 0;
    double orderingFloor = 0;
    Floor f(Picker().d.PeopleList());
    for (auto _ : state) {
        Picker p(true);
        const double fetched = p.fetchMs;
        auto start = std::chrono::steady_clock::now();
        Select(p.d, p.empty);
        p.d.PeopleList()->viewport()->repaint();
        fill += benchframe::MsSince(start) - (p.fetchMs - fetched);
        floor += f.Time(true);

        const QStringList captions = Captions(p.level);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CaptionOrder(captions, chinese));
        order += benchframe::MsSince(start);
        orderingFloor += f.TimeOrdering(captions, chinese);
        if (p.d.PeopleList()->count() != kPeople)
            state.SkipWithError("the middle list lost rows");
    }
    ReportFill(state, fill, floor, f.unpaintedMs);
    state.counters["order_ms"] = order / double(state.iterations());
    state.counters["ordering_floor_ms"] = orderingFloor / double(state.iterations());
    state.counters["ratio_to_ordering_floor"] = fill / orderingFloor;
    state.SetLabel("order made on the UI thread, once per department");
}

void BM_SelectAll(benchmark::State& state)
{
    Picker p;
    double worst = 0;
    double total = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = std::chrono::steady_clock::now();
            p.d.SelectAllClick();
            p.d.ChosenList()->viewport()->repaint();
            p.d.PeopleList()->viewport()->repaint();
            const double ms = benchframe::MsSince(start);
            worst = std::max(worst, ms);
            total += ms;
        }
    }
    if (p.d.GetChosenMembers().size() != 0)
        state.SkipWithError("select-all off left people chosen");
    state.counters["worst_ms"] = worst;
    benchframe::Report(state, total / 2, benchframe::kClickGoalMs);
}

void BM_ScrollFrame(benchmark::State& state)
{
    Picker p;
    benchframe::ScrollFrames(state, p.d.PeopleList());
}

void Prepare()
{
    InstallCardFontSubstitutes();
    benchmark::RegisterBenchmark("MemberPickerFill5000", BM_FillSorted)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MemberPickerFirstFill5000", BM_FirstFill)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MemberPickerSelectAll5000", BM_SelectAll)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MemberPickerScrollFrame5000", BM_ScrollFrame)->Unit(benchmark::kMillisecond);
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
