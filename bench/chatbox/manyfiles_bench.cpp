// One message with 10, 1,000 and 10,000 files that are not downloaded: pushed to a shown person
// box and to a shown group box (the history's lines and the file column's rows), and stored in
// the newest conversation, which the conversation list opens as it first loads (as at every
// start). Each is timed from the message (or the list's making) until every file has its row and
// the box has painted, after one untimed round. Also a conversation of 20 messages of 7,500 files
// each opened at start (`ManyMessagesAtStart`): every file of them gets its row. Goals: 10,000 files take at most 10x the time
// of 1,000 (`ratio_to_1000` against `goal_ratio`), and no turn of the window's thread lasts over
// 100 ms (`stall_ms` against `stall_goal_ms`); lower is better. `rows_made` is how many row
// widgets the file column holds afterwards, `rss_growth_MB` what one round leaves in memory
// while its window lives. The person push is registered as well as the place "ChatFileRows"
// (`bench/common/rowplaces.h`), measured as every other place that makes rows is.
#include "bench/common/benchmain.h"
#include "bench/common/frametiming.h"
#include "bench/common/residentmemory.h"
#include "bench/common/rowplaces.h"
#include "bench/conversations/benchconversations.h"
#include "card/cardfonts.h"
#include "chat/boxes/fmmsgbox.h"
#include "chat/boxes/fmmsggroupbox.h"
#include "chat/conversations/conversationmodel.h"
#include "chat/filerows/filerowlist.h"

#include <QApplication>
#include <QDateTime>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr double kGoalRatio = 10;
constexpr double kStallGoalMs = 100;
const QSize kBox(760, 560);
const QSize kFrame(900, 560);

std::map<std::string, std::map<int, double>>& RunMs()
{
    static std::map<std::string, std::map<int, double>> ms;
    return ms;
}

QList<tagChatAttachment> Files(int count)
{
    QList<tagChatAttachment> files;
    files.reserve(count);
    for (int i = 0; i < count; ++i) {
        tagChatAttachment a;
        a.filename = QStringLiteral("第%1号 quarterly report.docx").arg(i);
        a.resid = QStringLiteral("R%1").arg(i);
        a.size = 204800 + i;
        files.append(a);
    }
    return files;
}

// One round: `prepare` makes the window (untimed) and hands back the timed work and the box
// whose file column must hold every file's row when it is done.
struct Round {
    std::function<void()> work;
    std::function<const TChatBox*()> box;
    std::shared_ptr<void> keep;
    int rows = 0;  // the rows the file column holds at the end; 0: one per file
};

// Until the box is there with every row, then its paint.
void FinishRound(const Round& round, int files)
{
    const int rows = round.rows > 0 ? round.rows : files;
    const TChatBox* box = nullptr;
    while (!(box = round.box()) || box->FileRows()->Count() < rows)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
}

void RunRounds(benchmark::State& state, const std::string& name, const std::function<Round(int)>& prepare)
{
    const int files = int(state.range(0));
    {
        // One untimed round loads the fonts and pictures, as the program has by the time a
        // message comes.
        Round warm = prepare(files);
        warm.work();
        FinishRound(warm, files);
    }
    QApplication::processEvents();
    double total = 0;
    double stall = 0;
    double growth = 0;
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double rssBefore = benchmemory::ResidentMb();
        Round round = prepare(files);
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        stall = std::max(stall, benchframe::LongestStallMs([&] {
                             round.work();
                             FinishRound(round, files);
                         }));
        total += benchframe::MsSince(start);

        state.PauseTiming();
        made = int(round.box()->FileRows()->findChildren<TFileRow*>().size());
        growth = std::max(growth, benchmemory::ResidentMb() - rssBefore);
        round = {};
        QApplication::processEvents();
        state.ResumeTiming();
    }
    const double ms = total / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    RunMs()[name][files] = ms;
    state.counters["ms"] = ms;
    state.counters["stall_ms"] = stall;
    state.counters["stall_goal_ms"] = kStallGoalMs;
    state.counters["stall_ratio_to_goal"] = stall / kStallGoalMs;
    state.counters["rows_made"] = made;
    state.counters["rss_growth_MB"] = growth;
    const auto thousand = RunMs()[name].find(1000);
    if (files == 10000 && thousand != RunMs()[name].end() && thousand->second > 0) {
        state.counters["ratio_to_1000"] = ms / thousand->second;
        state.counters["goal_ratio"] = kGoalRatio;
    }
}

std::int64_t Now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// A shown box over the bench user's store.
template <class Box>
struct ShownBox {
    benchconversations::Store store{Now() - 3'600'000, 1000};
    Box box;
};

tagEnumChatParam PersonMessage(int files)
{
    tagEnumChatParam m;
    m.id = 1;
    m.chatid = QStringLiteral("c1");
    m.chatdate = Now();
    m.remark = QStringLiteral("报表都在这里");
    m.chatobj = 1;
    m.attachfiles = Files(files);
    m.attachcount = files;
    return m;
}

void BM_PersonPush(benchmark::State& state)
{
    RunRounds(state, "PersonPush", [](int files) {
        auto shown = std::make_shared<ShownBox<TfmMsgBox>>();
        shown->box.resize(kBox);
        shown->box.show();
        TfmMsgBox* box = &shown->box;
        return Round{[box, m = PersonMessage(files)] { box->ShowMessages({m}); }, [box] { return box; }, shown};
    });
}

void RegisterChatFileRows()
{
    benchrows::RegisterPlace("ChatFileRows", [](int files) {
        auto shown = std::make_shared<ShownBox<TfmMsgBox>>();
        shown->box.resize(kBox);
        shown->box.show();
        TfmMsgBox* box = &shown->box;
        // The file column takes the message's rows from the box's queue: the open lasts until
        // every file has its row.
        return benchrows::Open{[box, m = PersonMessage(files), files] {
                                   box->ShowMessages({m});
                                   while (box->FileRows()->Count() < files)
                                       QApplication::processEvents(QEventLoop::AllEvents, 5);
                               },
                               [box, files] { return box->FileRows()->Count() == files; }, shown};
    });
}

void BM_GroupPush(benchmark::State& state)
{
    RunRounds(state, "GroupPush", [](int files) {
        auto shown = std::make_shared<ShownBox<TfmMsgGroupBox>>();
        shown->box.resize(kBox);
        shown->box.show();
        tagEnumGroupChatParam m;
        m.id = 1;
        m.chatid = QStringLiteral("c1");
        m.chatdate = Now();
        m.remark = QStringLiteral("报表都在这里");
        m.chatobj = 1;
        m.senderuserid = QStringLiteral("u9");
        m.s101 = QStringLiteral("王五");
        m.attachfiles = Files(files);
        m.attachcount = files;
        TfmMsgGroupBox* box = &shown->box;
        return Round{[box, m] { box->ShowMessages({m}); }, [box] { return box; }, shown};
    });
}

// The store of the conversation opened at start: ten conversations, the newest holding the
// message with the files.
struct StoredStart {
    benchconversations::Store store{Now() - 3'600'000, 1000};
    std::unique_ptr<TfmMessage> frame;
};

// The newest of ten conversations holds `messages` messages of `files` files each.
Round StartWith(int messages, int files)
{
    auto start = std::make_shared<StoredStart>();
    for (int i = 0; i < 10; ++i) {
        benchconversations::Store::SaveRow(i, QStringLiteral("同事%1").arg(i), 0);
        start->store.Push(i, QStringLiteral("第%1条").arg(i), 1);
    }
    const QList<tagChatAttachment> attached = Files(files);
    tagEnumChatParam m;
    for (int i = 0; i < messages; ++i) {
        m.id = ++start->store.sn;
        m.chatid = QStringLiteral("with-files-%1").arg(i);
        m.chatdate = Now() + i;
        m.remark = QStringLiteral("报表都在这里");
        m.chatobj = 1;
        m.attachfiles = attached;
        for (tagChatAttachment& file : m.attachfiles)
            file.resid = m.chatid + file.resid;
        m.attachcount = files;
        DbMsgAdd(benchconversations::Peer(9), m, 1);
    }
    DbMsgListSetLast(benchconversations::Peer(9), m.chatdate, m.remark, 1, m.id, 0);
    StoredStart* shown = start.get();
    return Round{[shown] { shown->frame = benchconversations::ShownFrame(kFrame); },
                 [shown]() -> const TChatBox* {
                     const int row = shown->frame->FindRow(benchconversations::Peer(9));
                     return row < 0 ? nullptr
                                    : qobject_cast<const TChatBox*>(shown->frame->Model()->Row(row).box.data());
                 },
                 start, messages* files};
}

void BM_OpenedAtStart(benchmark::State& state)
{
    RunRounds(state, "OpenedAtStart", [](int files) { return StartWith(1, files); });
}

void BM_ManyMessagesAtStart(benchmark::State& state)
{
    RunRounds(state, "ManyMessagesAtStart", [](int files) { return StartWith(20, files); });
}

void Prepare()
{
    InstallCardFontSubstitutes();
    benchconversations::LoadChatResources();
    const std::pair<const char*, void (*)(benchmark::State&)> benches[] = {
        {"PersonPush", BM_PersonPush},
        {"GroupPush", BM_GroupPush},
        {"OpenedAtStart", BM_OpenedAtStart},
    };
    for (const auto& [name, run] : benches)
        benchmark::RegisterBenchmark(name, run)
            ->Arg(10)
            ->Arg(1000)
            ->Arg(10000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    benchmark::RegisterBenchmark("ManyMessagesAtStart", BM_ManyMessagesAtStart)
        ->Arg(7500)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    RegisterChatFileRows();
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
