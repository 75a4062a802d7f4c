// A notice with 10, 1,000 and 10,000 attachments opened beside the group's resource list: a
// click on its title, the detail fetched on a worker (a fake transport answers at once), the
// pane built, laid out and painted. Goals: opening 10,000 takes at most 10x the time of 1,000
// (`ratio_to_1000` against `goal_ratio`), and no turn of the window's thread lasts over 100 ms
// (`stall_ms` against `stall_goal_ms`); lower is better. `rss_growth_MB` is what one open
// leaves in memory while its pane lives.
#include "bench/common/frametiming.h"
#include "bench/common/residentmemory.h"
#include "card/cardfonts.h"
#include "groups/resources/groupresdatum.h"
#include "groups/resources/resourcelistmodel.h"
#include "groups/resources/showgroupsainfo.h"
#include "tests/common/fakehttptransport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QStackedWidget>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace {

constexpr double kGoalRatio = 10;
constexpr double kStallGoalMs = 100;

// The mean open time of each attachment count run so far.
std::map<int, double>& OpenMs()
{
    static std::map<int, double> ms;
    return ms;
}

QByteArray DetailReply(int attachments)
{
    QByteArray files;
    for (int i = 0; i < attachments; ++i) {
        if (i > 0)
            files += ',';
        files += QStringLiteral(R"({"resid":"F%1","filename":"第%1号附件 quarterly report.docx"})").arg(i).toUtf8();
    }
    return R"({"returnCode":0,"returnValue":{"title":"季度通知","remark":"正文","sendname":"演示用户",)"
           R"("uploaddate":1700000000000,"attachfiles":[)"
        + files + "]}}";
}

void BM_OpenNoticeDetail(benchmark::State& state)
{
    const int attachments = int(state.range(0));
    testsupport::FakeHttpTransport http;
    const QByteArray reply = DetailReply(attachments);
    http.SetHandler([&reply](const testsupport::FakeHttpTransport::Call&) {
        return testsupport::FakeHttpTransport::Reply{200, reply};
    });
    double total = 0;
    double stall = 0;
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TfmGroupResdatum frame;
        std::vector<tagGroupEnumResourceParam> rows(1);
        rows[0].datumid = QStringLiteral("R1");
        rows[0].title = QStringLiteral("季度通知");
        rows[0].sendname = QStringLiteral("演示用户");
        frame.Rows()->SetRows(std::move(rows));
        frame.show();
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
        QWidget* viewport = frame.ResourceList()->viewport();
        const QPoint title = frame.TitleRect(0).center();
        const double rssBefore = benchmemory::ResidentMb();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        stall = std::max(stall, benchframe::LongestStallMs([&] {
                             benchframe::Click(viewport, title);
                             // Its layout and first paint are part of the open.
                             for (int turn = 0; turn < 3; ++turn)
                                 QApplication::processEvents();
                         }));
        total += benchframe::MsSince(start);

        state.PauseTiming();
        TfrmShowGroupSAInfo* pane = frame.PaneOf(QStringLiteral("R1"));
        if (!pane || pane->TileCount() != attachments || frame.DetailArea()->currentWidget() != pane)
            state.SkipWithError("the detail did not open");
        growth = std::max(growth, benchmemory::ResidentMb() - rssBefore);
        state.ResumeTiming();
    }
    const double ms = total / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    OpenMs()[attachments] = ms;
    state.counters["ms"] = ms;
    state.counters["stall_ms"] = stall;
    state.counters["stall_goal_ms"] = kStallGoalMs;
    state.counters["stall_ratio_to_goal"] = stall / kStallGoalMs;
    state.counters["rss_growth_MB"] = growth;
    const auto thousand = OpenMs().find(1000);
    if (attachments == 10000 && thousand != OpenMs().end() && thousand->second > 0) {
        state.counters["ratio_to_1000"] = ms / thousand->second;
        state.counters["goal_ratio"] = kGoalRatio;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallCardFontSubstitutes();
    benchmark::RegisterBenchmark("OpenNoticeDetail", BM_OpenNoticeDetail)
        ->Arg(10)
        ->Arg(1000)
        ->Arg(10000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
