// Agreeing to 300 pending join applications at once from the request frame, against 300 bare
// CtrlAgreeGroup calls (the floor). The service answers through a fake transport after a set
// round trip (0 ms shows the frame's own cost, 1 ms is a near server). Goals: within 1.5x of
// the floor, and no main-thread stall above 100 ms, so the wait box keeps repainting; each
// reports its ratio (lower is better). The floor runs in the same iterations as the frame, so
// both see the same load.
//
// The program never makes a service call on the window's thread, so the floor is the bare
// calls timed on a worker, where the frame's calls run too: a CPU other than the window's,
// whose own caches are cold for them (at rest up to half again as slow as on the window's
// thread, which has just run them). `main_floor_ms` is the same calls on the window's thread,
// and `ratio_to_main_floor` the frame against it. The frame also pays one hand-off to a worker
// and one return to the main thread: `handoff_ms`, the round trip of a call that does nothing
// behind the wait box, shows that share apart; it counts in the frame's time, not the floor's.
#include "bench/common/benchmain.h"
#include "bench/common/frametiming.h"
#include "groups/join/grouprequestdeal.h"
#include "shell/waitbox/waitcall.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/scriptedprompter.h"
#include "work/facades/group.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr int kRequests = 300;
constexpr double kGoalRatio = 1.5;
constexpr double kStallGoalMs = 100.0;

QList<tagEnumApplyParam> Applications()
{
    QList<tagEnumApplyParam> out;
    for (int i = 0; i < kRequests; ++i) {
        tagEnumApplyParam r;
        r.authid = QStringLiteral("A%1").arg(i);
        r.peerid = QStringLiteral("P%1").arg(i);
        r.peer101 = QStringLiteral("申请人 %1").arg(i);
        r.peer102 = QStringLiteral("某某贸易有限公司");
        r.groupname = QStringLiteral("产品讨论组");
        r.groupid = QStringLiteral("G1");
        r.remark = QStringLiteral("请让我加入");
        out << r;
    }
    return out;
}

// Every call answered with success after `roundTripUs`.
void AnswerAll(testsupport::FakeHttpTransport& http, int roundTripUs)
{
    http.SetHandler([roundTripUs](const testsupport::FakeHttpTransport::Call&) {
        if (roundTripUs > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(roundTripUs));
        return testsupport::FakeHttpTransport::Reply{200, QByteArrayLiteral(R"({"returnCode":0})")};
    });
}

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

double BareCallsMs(const QList<tagEnumApplyParam>& requests)
{
    const auto start = std::chrono::steady_clock::now();
    for (const tagEnumApplyParam& r : requests)
        benchmark::DoNotOptimize(CtrlAgreeGroup(r.authid, 0));
    return Ms(start);
}

void BM_BareAgreeCalls(benchmark::State& state)
{
    testsupport::FakeHttpTransport http;
    AnswerAll(http, int(state.range(0)));
    const QList<tagEnumApplyParam> requests = Applications();
    double total = 0;
    for (auto _ : state) {
        total += BareCallsMs(requests);
        http.ClearCalls();
    }
    state.counters["ms"] = total / double(state.iterations());
}

void BM_FrameBulkAgree(benchmark::State& state)
{
    testsupport::FakeHttpTransport http;
    AnswerAll(http, int(state.range(0)));
    const QList<tagEnumApplyParam> requests = Applications();
    QWidget host;
    host.resize(640, 400);
    TfmGroupRequestDeal frame(&host);
    frame.resize(640, 400);
    host.show();
    double total = 0;
    double floorTotal = 0;
    double mainFloorTotal = 0;
    double handoffTotal = 0;
    double stall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The empty call goes first: the worker then sits idle through the floor and the
        // list's fill as long as it did before, so it does not come to the frame's calls warm.
        const auto handoffStart = std::chrono::steady_clock::now();
        RunBehindWait(&host, QStringLiteral("..."), [] {});
        handoffTotal += Ms(handoffStart);
        mainFloorTotal += BareCallsMs(requests);
        http.ClearCalls();
        frame.SetRequests(requests, TJoinRequestMode::Application);
        // The list is laid out and painted before the user clicks: the view's delayed layout
        // and the repaint it asks for take a few turns.
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
        testsupport::ScriptedPrompter prompter;
        prompter.infoAnswers = {1, 1};
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double one = benchframe::LongestStallMs([&frame] { frame.AnswerAllClick(TJoinAnswer::Agree); });
        stall = std::max(stall, one);
        total += Ms(start);
        state.PauseTiming();
        if (!frame.Requests().empty())
            state.SkipWithError("a request was not answered");
        http.ClearCalls();
        // After the frame, so the worker comes to the floor's calls the warmer of the two.
        double onWorker = 0;
        RunBehindWait(&host, QStringLiteral("..."), [&] { onWorker = BareCallsMs(requests); });
        floorTotal += onWorker;
        http.ClearCalls();
        state.ResumeTiming();
    }
    const double ms = total / double(state.iterations());
    const double floor = floorTotal / double(state.iterations());
    const double mainFloor = mainFloorTotal / double(state.iterations());
    const double handoff = handoffTotal / double(state.iterations());
    state.counters["ms"] = ms;
    state.counters["floor_ms"] = floor;
    state.counters["ratio_to_floor"] = ms / floor;
    state.counters["main_floor_ms"] = mainFloor;
    state.counters["ratio_to_main_floor"] = ms / mainFloor;
    state.counters["handoff_ms"] = handoff;
    state.counters["goal_ratio"] = kGoalRatio;
    state.counters["stall_ms"] = stall;
    state.counters["stall_goal_ms"] = kStallGoalMs;
    state.counters["stall_ratio_to_goal"] = stall / kStallGoalMs;
}

// The wait alone: a call that takes 300 ms behind the wait box.
void BM_WaitLoopStall(benchmark::State& state)
{
    QWidget host;
    host.show();
    double stall = 0;
    for (auto _ : state)
        stall = std::max(stall, benchframe::LongestStallMs([&host] {
                             RunBehindWait(&host, QStringLiteral("..."),
                                           [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
                         }));
    state.counters["stall_ms"] = stall;
}

void Prepare()
{
    for (int roundTripUs : {0, 1000}) {
        benchmark::RegisterBenchmark("BareAgreeCalls300", BM_BareAgreeCalls)
            ->Arg(roundTripUs)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("FrameBulkAgree300", BM_FrameBulkAgree)
            ->Arg(roundTripUs)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("WaitLoopStall", BM_WaitLoopStall)->Unit(benchmark::kMillisecond)->Iterations(3);
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
