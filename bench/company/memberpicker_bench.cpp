// The member picker with a department of 5,000 active people:
// - filling the sorted middle list, against the floor of QListWidget::addItems of the same
//   captions already sorted (goal: within 3 times the floor);
// - select-all turned on and off, each answered within 100 ms;
// - one scroll frame of the middle list within 16 ms.
// Each reports its ratio to the goal (below 1 passes).
#include "bench/common/frametiming.h"
#include "card/cardfonts.h"
#include "company/addmember.h"

#include <QApplication>
#include <QListWidget>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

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
        m.name = QString(surnames[(i * 7) % surnames.size()]) + given[(i * 13) % given.size()] +
                 given[(i / 3) % given.size()] + QString::number(i % 97);
        m.title = i % 5 == 0 ? QStringLiteral("经理") : QString();
        m.type = 0;
        m.status = 1;
        level.push_back(std::move(m));
    }
    return level;
}

struct Picker {
    Picker()
    {
        d.SetLevelFetch([](const QString& id) -> std::optional<TfrmAddMember::Level> {
            return id == QStringLiteral("R") ? Department() : TfrmAddMember::Level{};
        });
        d.Timer1Timer();
        d.show();
        QApplication::processEvents();
        root = d.TreeView1()->topLevelItem(0);
        empty = root->child(0);
    }
    TfrmAddMember d{nullptr, QStringLiteral("R"), QStringLiteral("公司")};
    QTreeWidgetItem* root = nullptr;
    QTreeWidgetItem* empty = nullptr;
};

void BM_FillSorted(benchmark::State& state)
{
    Picker p;
    QStringList sorted;
    for (int r = 0; r < p.d.LvUnAuthUser()->count(); ++r)
        sorted << p.d.LvUnAuthUser()->item(r)->text();
    QListWidget floorList;
    floorList.resize(295, 500);
    floorList.show();
    double fill = 0;
    double floor = 0;
    for (auto _ : state) {
        p.d.TreeView1()->setCurrentItem(p.empty);
        auto start = std::chrono::steady_clock::now();
        p.d.TreeView1()->setCurrentItem(p.root);
        p.d.LvUnAuthUser()->viewport()->repaint();
        fill += benchframe::MsSince(start);

        floorList.clear();
        start = std::chrono::steady_clock::now();
        floorList.addItems(sorted);
        floorList.viewport()->repaint();
        floor += benchframe::MsSince(start);
    }
    if (p.d.LvUnAuthUser()->count() != kPeople)
        state.SkipWithError("the middle list lost rows");
    state.counters["fill_ms"] = fill / double(state.iterations());
    state.counters["floor_ms"] = floor / double(state.iterations());
    state.counters["ratio_to_goal"] = fill / floor / 3.0;
}

void BM_SelectAll(benchmark::State& state)
{
    Picker p;
    double worst = 0;
    double total = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = std::chrono::steady_clock::now();
            p.d.Image4Click();
            p.d.LvAuthUser()->viewport()->repaint();
            p.d.LvUnAuthUser()->viewport()->repaint();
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
    benchframe::ScrollFrames(state, p.d.LvUnAuthUser());
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallCardFontSubstitutes();
    benchmark::RegisterBenchmark("MemberPickerFill5000", BM_FillSorted)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MemberPickerSelectAll5000", BM_SelectAll)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MemberPickerScrollFrame5000", BM_ScrollFrame)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
