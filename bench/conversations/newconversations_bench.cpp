// 1,000 new conversations arriving in a burst while the messages area shows, one person push
// each, stored as the push store stores it and announced as the main window announces it
// (ReloadConversations of the peer, then the events the GUI thread has to handle).
// Burst: what the burst adds to the process's resident memory (goal under 30 MB) and the
// longest time the GUI thread spent on one push (goal under 50 ms), against a floor: a bare
// QListView over a QStringListModel that takes the same 1,000 names, one row per push, and
// paints. Open: the time from selecting a row of the burst to its chat box's first paint,
// the slowest of 50 rows across the burst (goal under 100 ms), against a floor: a bare
// QTextEdit given the same message and painted.
#include "bench/common/benchmain.h"
#include "bench/common/frametiming.h"
#include "bench/common/residentmemory.h"
#include "bench/conversations/benchconversations.h"
#include "chat/boxes/chatbox.h"
#include "chat/conversations/conversationmodel.h"
#include "work/workers/downloadpool.h"

#include <QDateTime>
#include <QFile>
#include <QListView>
#include <QStringListModel>
#include <QTextEdit>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using benchconversations::Peer;

constexpr int kExisting = 50;
constexpr int kBurst = 1000;
constexpr int kOpened = 50;
constexpr double kMemoryGoalMb = 30;
constexpr double kStallGoalMs = 50;
constexpr double kOpenGoalMs = 100;
const QSize kArea(900, 640);

QString Name(int i)
{
    return QStringLiteral("新联系人 %1").arg(i);
}

QString Text(int i)
{
    return QStringLiteral("第 %1 条消息 [微笑] 您好，请问报价单收到了吗？").arg(i);
}

// After handing freed memory back, so that only what is still in use counts.
double ResidentMb()
{
    malloc_trim(0);
    return benchmemory::ResidentMb();
}

// 50 conversations before the burst; every push comes from a new sender.
struct Store : benchconversations::Store {
    Store() : benchconversations::Store(QDateTime::currentMSecsSinceEpoch() - 3'600'000, 100)
    {
        for (int i = 0; i < kExisting; ++i)
            Push(i, 0);
    }
    void Push(int conversation, int status)
    {
        benchconversations::Store::Push(conversation, Text(sn + 1), status, Name(conversation));
    }
};

struct Figures {
    double addedMb = 0;
    double longestPushMs = 0;
    double floorLongestPushMs = 0;
    double slowestOpenMs = 0;
    double meanOpenMs = 0;
    double floorOpenMs = 0;
    int boxes = 0;
};
Figures g_figures;

void BM_Burst(benchmark::State& state)
{
    for (auto _ : state) {
        Store store;
        auto frame = benchconversations::ShownFrame(kArea);
        QCoreApplication::processEvents();
        const double before = ResidentMb();

        double longest = 0;
        for (int i = 0; i < kBurst; ++i) {
            const int conversation = kExisting + i;
            store.Push(conversation, 1);
            const auto start = std::chrono::steady_clock::now();
            frame->ReloadConversations(Peer(conversation));
            QCoreApplication::processEvents();
            longest = std::max(longest, benchframe::MsSince(start));
        }
        WaitForDownloads(std::chrono::seconds(60));
        QCoreApplication::processEvents();
        g_figures.addedMb = ResidentMb() - before;
        g_figures.longestPushMs = longest;
        g_figures.boxes = int(frame->findChildren<TChatBox*>().size());

        // Rows of the burst, spread over it, each selected as a click selects it.
        double slowest = 0;
        double total = 0;
        for (int k = 0; k < kOpened; ++k) {
            const int row = frame->Model()->FindRow(Peer(kExisting + k * (kBurst / kOpened)));
            const auto start = std::chrono::steady_clock::now();
            frame->ConversationList()->selectionModel()->setCurrentIndex(frame->Model()->index(row),
                                                                         QItemSelectionModel::ClearAndSelect);
            frame->repaint();
            const double ms = benchframe::MsSince(start);
            slowest = std::max(slowest, ms);
            total += ms;
        }
        g_figures.slowestOpenMs = slowest;
        g_figures.meanOpenMs = total / kOpened;
    }
}

void BM_Floor(benchmark::State& state)
{
    for (auto _ : state) {
        QStringListModel model;
        QListView view;
        view.setModel(&model);
        view.resize(300, kArea.height());
        view.show();
        QCoreApplication::processEvents();
        double longest = 0;
        for (int i = 0; i < kBurst; ++i) {
            const auto start = std::chrono::steady_clock::now();
            model.insertRows(0, 1);
            model.setData(model.index(0), Name(i));
            view.viewport()->repaint();
            QCoreApplication::processEvents();
            longest = std::max(longest, benchframe::MsSince(start));
        }
        g_figures.floorLongestPushMs = longest;

        double slowest = 0;
        for (int k = 0; k < kOpened; ++k) {
            const auto start = std::chrono::steady_clock::now();
            QTextEdit edit;
            edit.resize(kArea.width() - 300, kArea.height());
            edit.setPlainText(Text(k));
            edit.show();
            edit.repaint();
            slowest = std::max(slowest, benchframe::MsSince(start));
        }
        g_figures.floorOpenMs = slowest;
    }
}

void Prepare()
{
    benchconversations::LoadChatResources();
    benchmark::RegisterBenchmark("Floor1000", BM_Floor)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("Burst1000", BM_Burst)->Unit(benchmark::kMillisecond)->Iterations(1);
}

int Report(const RatioReporter&)
{
    const Figures& f = g_figures;
    std::printf("burst of %d new conversations: +%.1f MB resident (goal < %.0f MB), %d chat boxes\n", kBurst, f.addedMb,
                kMemoryGoalMb, f.boxes);
    std::printf("longest GUI step per push %.1f ms (goal < %.0f ms), %.1fx the floor of %.1f ms\n", f.longestPushMs,
                kStallGoalMs, f.floorLongestPushMs > 0 ? f.longestPushMs / f.floorLongestPushMs : 0.0,
                f.floorLongestPushMs);
    std::printf("open to first paint: slowest %.1f ms, mean %.1f ms (goal < %.0f ms), slowest %.1fx the floor of "
                "%.1f ms\n",
                f.slowestOpenMs, f.meanOpenMs, kOpenGoalMs, f.floorOpenMs > 0 ? f.slowestOpenMs / f.floorOpenMs : 0.0,
                f.floorOpenMs);
    return 0;
}

const benchmain::Bench kBench({.prepare = Prepare, .report = Report});

}  // namespace
