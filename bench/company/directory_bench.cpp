// The company directory under a user's hand.
// Organisation tree: building a department level of 5,000 people into the tree, against the
// floor of QTreeWidget::addTopLevelItems with 5,000 plain items (goal: within 2x), and
// reselecting a department whose 5,000 members are already there (goal: 100 ms).
// Member view of a discussion group whose department member holds 5,000 people: going back to
// the group's cached page (goal 16 ms), a click on a person's name that shows the cached card
// (goal 100 ms) and one scroll frame of the department's 5,000 rows (goal 16 ms). The service
// is a canned transport; each benchmark reports its ratio to the goal (below 1 passes).
#include "bench/common/benchmain.h"
#include "bench/common/frametiming.h"
#include "card/cardfonts.h"
#include "company/companyops.h"
#include "company/fmdeptcardview.h"
#include "company/fmorganization.h"
#include "tests/common/fakehttptransport.h"
#include "work/operationrunner.h"

#include <QApplication>
#include <QListView>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kPeople = 5000;

QString Name(int i)
{
    return QStringLiteral("欧阳明远%1").arg(i);
}

TOrgLevel People(int count)
{
    std::vector<tagEnumDepartMemberParam> members(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        members[std::size_t(i)].generalid = QStringLiteral("P%1").arg(i);
        members[std::size_t(i)].name = Name(i);
        members[std::size_t(i)].title = i % 3 ? QString() : QStringLiteral("经理");
        members[std::size_t(i)].status = 1;
    }
    return MakeMemberLevel<TOrgNode>(std::move(members));
}

double FloorMs()
{
    QTreeWidget tree;
    QList<QTreeWidgetItem*> items;
    items.reserve(kPeople);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPeople; ++i)
        items.append(new QTreeWidgetItem(QStringList(Name(i))));
    tree.addTopLevelItems(items);
    return benchframe::MsSince(start);
}

void BM_TreeFloor(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state)
        total += FloorMs();
    state.counters["ms"] = total / double(state.iterations());
}

void BM_TreeBuildLevel(benchmark::State& state)
{
    TfmOrganization frame;
    const TOrgLevel level = People(kPeople);
    double total = 0;
    double floor = 0;
    for (auto _ : state) {
        frame.OrgTree()->clear();  // as the floor, into an empty tree
        const auto start = std::chrono::steady_clock::now();
        frame.BuildNodes(nullptr, level);
        total += benchframe::MsSince(start);
        floor += FloorMs();
    }
    state.counters["ms"] = total / double(state.iterations());
    state.counters["floor_ms"] = floor / double(state.iterations());
    state.counters["ratio_to_goal"] = total / floor / 2.0;
}

void BM_TreeReselectDepartment(benchmark::State& state)
{
    TfmOrganization frame;
    frame.resize(847, 600);
    frame.show();
    TOrgLevel top;
    for (int d = 0; d < 2; ++d) {
        auto department = std::make_unique<TOrgNode>();
        department->member.type = 1;
        department->member.name = QStringLiteral("部门%1").arg(d);
        department->member.count = kPeople;
        department->children = People(kPeople);
        department->fetched = true;
        top.push_back(std::move(department));
    }
    frame.BuildNodes(nullptr, top);
    QTreeWidget* tree = frame.OrgTree();
    tree->expandAll();
    QApplication::processEvents();
    benchframe::TimeSteps(state, benchframe::kClickGoalMs, [&](int i) {
        tree->setCurrentItem(tree->topLevelItem(i % 2));
        // The frame takes the change up from the event loop: here just that posted call runs.
        QCoreApplication::sendPostedEvents(&frame, QEvent::MetaCall);
        tree->viewport()->repaint();
    });
}

// A group page of 30 whose first member is the department D1 of 5,000 people; every card is
// the same small card.
void Answer(testsupport::FakeHttpTransport& http)
{
    QStringList page{QStringLiteral(R"({"id":"D1","101":"销售部","type":10,"memlevel":0})")};
    for (int i = 1; i < 30; ++i)
        page << QStringLiteral(R"({"id":"G%1","101":"%2","type":0,"memlevel":%3})")
                    .arg(i)
                    .arg(Name(i))
                    .arg(i == 1 ? 10 : 0);
    const QByteArray members =
        QStringLiteral(R"({"returnCode":0,"returnValue":{"tcount":31,"members":[%1]}})").arg(page.join(',')).toUtf8();
    QStringList people;
    for (int i = 0; i < kPeople; ++i)
        people << QStringLiteral(R"({"generalid":"P%1","name":"%2","type":0,"status":1})").arg(i).arg(Name(i));
    const QByteArray department = QStringLiteral(R"({"returnCode":0,"returnValue":{"tcount":%1,"members":[%2]}})")
                                      .arg(kPeople)
                                      .arg(people.join(','))
                                      .toUtf8();
    const QByteArray card = QByteArrayLiteral(
        R"({"returnCode":0,"returnValue":{"carddata":"<?xml version=\"1.0\" encoding=\"utf-8\"?><C><S><NO>1</NO><I><TP>101</TP><T>欧阳明远</T><P><x>6.00</x><y>5.00</y><h>6.00</h><w>60.00</w><d>0</d><f>微软雅黑</f><s>12</s><c>000000</c><m>0</m><b>0</b></P></I></S></C>","cardtype":0,"hasex":0}})");
    http.SetHandler([=](const testsupport::FakeHttpTransport::Call& call) {
        if (call.path.contains(QLatin1String("enumgroupmember")))
            return testsupport::FakeHttpTransport::Reply{200, members};
        if (call.path.contains(QLatin1String("enumdepartmember")))
            return testsupport::FakeHttpTransport::Reply{200, department};
        return testsupport::FakeHttpTransport::Reply{200, card};
    });
}

struct MemberView {
    testsupport::FakeHttpTransport http;
    SyncOperationRunner sync;
    TfmDeptCardView view;

    MemberView()
    {
        Answer(http);
        SetOperationRunner(&sync);
        view.resize(784, 640);
        view.show();
        tagEnumGroupParam group;
        group.groupid = QStringLiteral("CG1");
        group.memlevel = 10;
        view.ShowGroupMembers(group, QStringLiteral("CO1"));
        view.OpenRow(0);
        QApplication::processEvents();
    }
    ~MemberView() { SetOperationRunner(nullptr); }
};

void BM_MemberPageFromCache(benchmark::State& state)
{
    MemberView m;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        m.view.BackClick();
        m.view.MemberList()->viewport()->repaint();
        total += benchframe::MsSince(start);
        m.view.ForwardClick();
    }
    benchframe::Report(state, total, benchframe::kFrameGoalMs);
}

void BM_MemberClickName(benchmark::State& state)
{
    MemberView m;
    QWidget* viewport = m.view.MemberList()->viewport();
    const QPoint at[2] = {m.view.NameRect(3).center(), m.view.NameRect(4).center()};
    benchframe::TimeSteps(state, benchframe::kClickGoalMs, [&](int i) {
        benchframe::Click(viewport, at[i % 2]);
        m.view.repaint();
    });
}

void BM_MemberScrollFrame(benchmark::State& state)
{
    MemberView m;
    benchframe::ScrollFrames(state, m.view.MemberList());
}

void Prepare()
{
    InstallCardFontSubstitutes();
    benchmark::RegisterBenchmark("OrgTreeFloor5000", BM_TreeFloor)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OrgTreeBuildLevel5000", BM_TreeBuildLevel)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OrgTreeReselectDepartment", BM_TreeReselectDepartment)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MemberPageFromCache", BM_MemberPageFromCache)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MemberClickName", BM_MemberClickName)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MemberScrollFrame5000", BM_MemberScrollFrame)->Unit(benchmark::kMillisecond);
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
