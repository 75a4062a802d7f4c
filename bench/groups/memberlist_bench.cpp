// The member list of the groups page against the stand-in: a group of 600 members whose first
// member is a company with 500 contact persons.
// 1. From the page bar's ">" click to the painted rows of the next page. Floor: the bare
//    CtrlEnumGroupMember call plus filling and painting a plain QListWidget. Goal: within 1.5x
//    of the floor and under 100 ms.
// 2. A hover move over the 515 rows of the opened company, and a scroll frame. Floor: a
//    QListView with the default delegate over the same names. Goal: within 2x of the floor and
//    under 16 ms per move or frame.
// 3. The longest main-thread stall while 500 avatars arrive, one a millisecond (four pool
//    threads with a 4-ms round trip), and what one arrival costs. Goal: under 16 ms.
#include "core/base/globals.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "core/winmsg/winmsgids.h"
#include "groups/page/fmgroup.h"
#include "groups/page/memberlistmodel.h"
#include "records/accountrecords.h"
#include "service/account/loginmethod.h"
#include "shell/controls/linklabel.h"
#include "shell/tabs/pagebar.h"
#include "tests/common/standin.h"
#include "work/facades/group.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

// The company row is one of these 600, so 598 plain members are added beside it and "10001".
constexpr int kMembers = 600;
constexpr int kContacts = 500;
// Serves both as the group's key in the seeded store and as its groupid, and the floor's direct
// service call asks for the same id.
const QString kGroup = QStringLiteral("BIG");
// Four pool threads with a 4-ms round trip each hand over about one avatar a millisecond.
constexpr int kArrivalGapUs = 1000;

// Fractional milliseconds, since many steps measured here may take well under one. The steady
// clock is not moved by changes to the system time.
double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// A nonzero `type` gives the company's name in "101"; zero gives a name built from the id, so each
// plain member's name differs.
QJsonObject Member(const QString& id, int type)
{
    return {{"id", id},
            {"101", type ? QStringLiteral("九号贸易有限公司") : QStringLiteral("成员 ") + id},
            {"102", QStringLiteral("某某科技有限公司")},
            {"type", type},
            {"adddate", 0},
            {"memlevel", 0},
            {"config", 0},
            {"status", 1},
            {"userid", id},
            {"contactcount", 0},
            {"cardid", "C" + id}};
}

// The group: "0CO" sorts first, so the company is the first row of page 1.
void Seed(const testsupport::Standin& standin)
{
    // Members are keyed by id, so adding an id twice would replace the entry and not raise the
    // size.
    QJsonObject members{{"10001", Member("10001", 0)}, {"0CO", Member("0CO", 1)}};
    // Runs on the object's size, not on `i`: two entries are there already, so it stops after
    // M0597, with 600 in all.
    for (int i = 0; members.size() < kMembers; ++i) {
        // Padded to four digits so that text order is number order: M0009 comes before M0010,
        // where M9 would come after M10.
        const QString id = QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'));
        members[id] = Member(id, 0);
    }
    QJsonArray contacts;
    // The contacts are tied to the company by `companyid`, which has to stay equal to the "0CO" id
    // among the members.
    for (int i = 0; i < kContacts; ++i)
        contacts.append(QJsonObject{{"cardid", QStringLiteral("K%1").arg(i)},
                                    {"101", QStringLiteral("联系人 %1").arg(i)},
                                    {"102", QStringLiteral("九号贸易有限公司")},
                                    {"companyid", "0CO"}});
    const QJsonObject group{{"groupid", kGroup},   {"groupname", QStringLiteral("大群")},
                            {"groupno", "800900"}, {"groupremark", ""},
                            {"grouplogo", ""},     {"createname", ""},
                            {"grouptype", 0},      {"memtype", 3},
                            {"addmode", 2},        {"cansearch", 1},
                            {"memvisual", 1},      {"inviteauth", 0},
                            {"autoex", 0},         {"contact", 0},
                            {"config", 0},         {"status", 1},
                            {"parentid", ""},      {"companyid", ""},
                            {"members", members},  {"contacts", contacts}};
    const QJsonObject store{{"groups", QJsonObject{{kGroup, group}}},
                            {"applies", QJsonArray()},
                            {"invites", QJsonArray()},
                            {"numbers", 800100}};
    standin.Admin("setdata", QJsonDocument(QJsonObject{{"key", "groupstore"}, {"value", store}}));
}

// The service address is set and the old session cookie dropped before the request goes out.
// `login` holds only a pointer to `p`, so `p` has to live until Execute returns. The return code
// is read only if the call itself succeeded.
bool LogIn(const testsupport::Standin& standin)
{
    SetServerUrl(standin.BaseUrl());
    ClearSessionCookie();
    tagLoginParam p;
    p.aid = "demo";
    p.password = "demo123";
    p.version = ClientVersionText();
    TLoginMethod login;
    login.Params = &p;
    return login.Execute() && login.GetReturnCode() == 0;
}

void Click(QWidget* w, const QPoint& at)
{
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// Sends the move straight to the viewport and returns once it is handled. No button is down, so it
// counts as a hover. Repaints the move merely schedules come with the caller's next processEvents,
// which is why callers keep that call inside the timed span.
void MoveMouse(QWidget* vp, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, {}, {});
    QApplication::sendEvent(vp, &move);
}

struct Fixture {
    testsupport::Standin standin;
    std::unique_ptr<TfmGroup> page;

    // Brings up the service, the login, the data and the page, in that order, and is true only if
    // the first member page is full. The benchmarks rely on that state and don't check it again.
    bool Start()
    {
        if (!standin.Started() || !LogIn(standin))
            return false;
        // Has to come before the page is made, or the page's first read could miss the group.
        Seed(standin);
        page = std::make_unique<TfmGroup>();
        page->resize(851, 600);
        page->show();
        // The tree fills while the event loop runs, so this waits up to 10 seconds for a joined
        // group. The first half of the test guards against a root that isn't there yet.
        if (!QTest::qWaitFor([this] { return page->JoinedRoot() && page->JoinedRoot()->childCount() > 0; }, 10000))
            return false;
        // The count is checked with no event loop in between, so selecting the group has to have
        // filled the member list by the time this call returns.
        page->Tree()->setCurrentItem(page->JoinedRoot()->child(0));
        return page->Members()->Count() == TfmGroup::kPageSize;
    }

    // Page 1 with the company's contacts shown.
    void OpenCompany()
    {
        // More rows than a page holds means the contacts are already shown, so the benchmarks that
        // share the fixture open the company once.
        if (page->Members()->Count() > TfmGroup::kPageSize)
            return;
        // Back to page 1 first, because the page-turning benchmark may have left another page up
        // and the company is row 0 of page 1 only.
        page->ShowMembers(1, MemberRead::Reload);
        const QModelIndex first = page->Members()->index(0);
        page->MemberList()->setCurrentIndex(first);
        // The rectangle is taken after the row is made current, since that can scroll the view.
        // The point lies 3 pixels inside the row's top left corner.
        page->MemberClick(page->MemberList()->visualRect(first).topLeft() + QPoint(3, 3));
        // The contact avatars would fetch in the background; the measurements leave them out.
        page->DropAvatarLoads();
    }
};

// The benchmark functions get only a State, so they reach the fixture through this. It points at a
// local of main and is set before they run.
Fixture* g_fixture = nullptr;

// Times one service call plus filling and painting a plain list. The widget is built and shown
// before the clock starts, so its creation is not counted. If no rows come back, the list stays
// empty and the time of the call is still returned.
double FloorPageMs(int pageNo)
{
    QListWidget plain;
    plain.resize(551, 600);
    plain.show();
    const auto start = std::chrono::steady_clock::now();
    int total = 0;
    const auto rows = CtrlEnumGroupMember(&total, kGroup, pageNo, TfmGroup::kPageSize);
    if (rows)
        for (const auto& r : *rows)
            plain.addItem(r->name101);
    plain.viewport()->repaint();
    QApplication::processEvents();
    return Ms(start);
}

// Turns between pages 1 and 2: on page 1 it clicks the next arrow, otherwise the previous one. The
// arrow is picked before the clock starts and the new page number read after it stops, so only the
// click, its read and the paint count.
void BM_NextPageClick(benchmark::State& state)
{
    TfmGroup& page = *g_fixture->page;
    page.ShowMembers(1, MemberRead::Reload);
    double total = 0;
    double worst = 0;
    int pageNo = 1;
    for (auto _ : state) {
        QWidget* arrow = pageNo == 1 ? page.PageBar()->NextArrow() : page.PageBar()->PreviousArrow();
        const auto start = std::chrono::steady_clock::now();
        Click(arrow, arrow->rect().center());
        page.MemberList()->viewport()->repaint();
        QApplication::processEvents();
        const double ms = Ms(start);
        total += ms;
        worst = std::max(worst, ms);
        pageNo = page.PageBar()->CurrentPage();
    }
    double floor = 0;
    constexpr int kFloorRuns = 20;
    // Pages 1 and 2 in turn, ten times each, the same two pages the clicks show.
    for (int i = 0; i < kFloorRuns; ++i)
        floor += FloorPageMs(1 + i % 2);
    floor /= kFloorRuns;
    const double ms = total / double(state.iterations());
    state.counters["ms"] = ms;
    state.counters["worst_ms"] = worst;
    state.counters["floor_ms"] = floor;
    state.counters["ratio_to_floor"] = ms / floor;
    state.counters["goal_ratio"] = 1.5;
    state.counters["goal_ms"] = 100;
}

// Mean time of one step together with the events it causes. `step` gets 0, 1, 2 and so on, and
// derives its position from that number.
template <class Step>
double PerStepMs(benchmark::State& state, Step&& step)
{
    double total = 0;
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step(i++);
        QApplication::processEvents();
        total += Ms(start);
    }
    return total / double(state.iterations());
}

void ReportPerStep(benchmark::State& state, double ms, double floor)
{
    state.counters["ms"] = ms;
    state.counters["floor_ms"] = floor;
    state.counters["ratio_to_floor"] = ms / floor;
    state.counters["goal_ratio"] = 2.0;
    state.counters["goal_ms"] = 16.0;
}

// The floor's hover moves or scroll frames over the same names.
double DefaultListStepMs(bool scroll)
{
    // The names come from the rows now in the member list, so the company has to be open before
    // this is called; both callers see to that.
    TfmGroup& page = *g_fixture->page;
    QStringList names;
    for (int i = 0; i < page.Members()->Count(); ++i)
        names << page.Members()->Row(i)->Name();
    QStringListModel model(names);
    QListView view;
    // Declared after the model, so the view is destroyed before the model it points to.
    view.setModel(&model);
    view.setMouseTracking(true);
    view.setAttribute(Qt::WA_Hover);
    view.resize(page.MemberList()->size());
    view.show();
    QApplication::processEvents();
    QWidget* vp = view.viewport();
    double total = 0;
    constexpr int kSteps = 400;
    for (int i = 0; i < kSteps; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (scroll) {
            // The bar's maximum is 0 when the rows fit the view; the max keeps the remainder from
            // dividing by zero. Positions run 0, 3, 6 and wrap below the maximum.
            view.verticalScrollBar()->setValue((i * 3) % std::max(1, view.verticalScrollBar()->maximum()));
            vp->repaint();
        } else {
            // Down 7 pixels a step, wrapping at the bottom: in a viewport 600 high, step 85 is at
            // 595 and step 86 at 2.
            MoveMouse(vp, QPoint(200, (i * 7) % vp->height()));
        }
        QApplication::processEvents();
        total += Ms(start);
    }
    return total / kSteps;
}

void BM_HoverMove(benchmark::State& state)
{
    g_fixture->OpenCompany();
    TfmGroup& page = *g_fixture->page;
    QWidget* vp = page.MemberList()->viewport();
    // Step 10 is at (370, 70) if neither side has wrapped yet.
    const double ms = PerStepMs(state, [vp](int i) {
        // Across the row, over names, icons and the empty middle.
        MoveMouse(vp, QPoint((i * 37) % vp->width(), (i * 7) % vp->height()));
    });
    // The floor is measured after the benchmark's loop has ended, so it adds nothing to the time
    // the library reports.
    ReportPerStep(state, ms, DefaultListStepMs(false));
}

void BM_ScrollFrame(benchmark::State& state)
{
    g_fixture->OpenCompany();
    TfmGroup& page = *g_fixture->page;
    QScrollBar* bar = page.MemberList()->verticalScrollBar();
    const double ms = PerStepMs(state, [&page, bar](int i) {
        bar->setValue((i * 3 * TfmGroup::kPageSize) % std::max(1, bar->maximum()));
        // Paints at once, so each scroll position costs a full frame and several can't merge into
        // one update.
        page.MemberList()->viewport()->repaint();
    });
    ReportPerStep(state, ms, DefaultListStepMs(true));
}

void BM_AvatarArrivalStall(benchmark::State& state)
{
    g_fixture->OpenCompany();
    TfmGroup& page = *g_fixture->page;
    // Only contact rows are kept. Their keys go out with the messages, so the company has to stay
    // open while they are used.
    std::vector<int> keys;
    for (int i = 0; i < page.Members()->Count(); ++i)
        if (page.Members()->Row(i)->IsContact())
            keys.push_back(page.Members()->Row(i)->key);
    QImage picture(52, 52, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    double worst = 0;
    for (auto _ : state) {
        // The thread uses `keys` and `picture` by reference, so it has to be joined before they
        // go. Copying a QImage shares its pixels, so a post does not copy the picture.
        std::thread arrivals([&] {
            for (int key : keys) {
                PostWinMessage(page.Id(), winmsg::thumbpage::WM_THUMBNAIL_READY, 0, key,
                               WinPayload::Of(QImage(picture)));
                std::this_thread::sleep_for(std::chrono::microseconds(kArrivalGapUs));
            }
        });
        // The main thread's longest single pass through its event loop while they arrive.
        QElapsedTimer clock;
        clock.start();
        qint64 longest = 0;
        // In nanoseconds: 500 keys at 1000 µs make 500 ms, plus 200 ms as a margin, since a sleep
        // may last longer than asked. The loop thus runs for 700 ms.
        const qint64 until = qint64(keys.size()) * kArrivalGapUs * 1000 + 200'000'000;
        while (clock.nsecsElapsed() < until) {
            const qint64 before = clock.nsecsElapsed();
            QApplication::processEvents();
            longest = std::max(longest, clock.nsecsElapsed() - before);
        }
        // Joined and the queue emptied before the next iteration, so two runs of arrivals don't
        // overlap.
        arrivals.join();
        QApplication::processEvents();
        worst = std::max(worst, double(longest) / 1e6);
    }
    // What one arrival costs the main thread: all of them queued, then handled in one pass.
    for (int key : keys)
        PostWinMessage(page.Id(), winmsg::thumbpage::WM_THUMBNAIL_READY, 0, key, WinPayload::Of(QImage(picture)));
    // The clock starts after the posts, so the figure holds the handling and not the queueing.
    const auto start = std::chrono::steady_clock::now();
    QApplication::processEvents();
    state.counters["per_avatar_ms"] = Ms(start) / double(keys.size());
    state.counters["stall_ms"] = worst;
    state.counters["goal_ms"] = 16.0;
    state.counters["ratio_to_goal"] = worst / 16.0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Made after the application, so its widgets are destroyed before the application is.
    Fixture fixture;
    if (!fixture.Start()) {
        fprintf(stderr, "the stand-in or the first member page did not come up\n");
        return 1;
    }
    g_fixture = &fixture;
    // Fixed counts keep the library from choosing its own. Forty clicks starting on page 1 make 20
    // turns each way.
    benchmark::RegisterBenchmark("NextPageClick", BM_NextPageClick)->Unit(benchmark::kMillisecond)->Iterations(40);
    benchmark::RegisterBenchmark("HoverMove515", BM_HoverMove)->Unit(benchmark::kMillisecond)->Iterations(400);
    benchmark::RegisterBenchmark("ScrollFrame515", BM_ScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(400);
    benchmark::RegisterBenchmark("AvatarArrivalStall500", BM_AvatarArrivalStall)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
