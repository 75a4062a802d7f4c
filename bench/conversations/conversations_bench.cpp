// The conversation list over 1,000 stored conversations, their logos in the cache.
// Per push: the message stored as the push store stores it, ReloadConversations of the peer
// the notice names, and one paint of the list's viewport; goal under 16 ms and within 4x of the
// floor, a bare QListView over a QStringListModel of the same 1,000 names, reset, sorted and
// painted once. First paint: the frame made, its first load run and the area painted once,
// under 100 ms; with no logo cached (each row's fetch queued in the download pool), under
// 150 ms, and the threads that the fetches added.
#include "bench/common/frametiming.h"
#include "bench/conversations/benchconversations.h"
#include "bench/store/benchratio.h"
#include "chat/conversations/conversationmodel.h"
#include "work/workers/downloadpool.h"
#include "work/workers/logocache.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using benchconversations::Peer;
using benchconversations::ShownFrame;

constexpr int kConversations = 1000;
// Pushes go round the newest few conversations, as a user's chats do; each already has its
// box (made by one push before the timing), so the timing is of the steady state.
constexpr int kBusy = 10;
const QSize kArea(578, 640);

QString Name(int i)
{
    const QString family[] = {QStringLiteral("张"), QStringLiteral("李"), QStringLiteral("王"),
                              QStringLiteral("Smith "), QStringLiteral("陈")};
    return family[i % 5] + QStringLiteral("联系人 %1").arg(i);
}

QStringList Names()
{
    QStringList names;
    for (int i = 0; i < kConversations; ++i)
        names.append(Name(i));
    return names;
}

QByteArray LogoPng(int i)
{
    QImage logo(52, 52, QImage::Format_RGB32);
    logo.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return bytes;
}

// A data folder with 1,000 person conversations of one message each, newest last, and a
// cached logo for each.
struct Store : benchconversations::Store {
    explicit Store(bool logos = true)
        : benchconversations::Store(QDateTime::currentMSecsSinceEpoch() - 86'400'000, 1000)
    {
        for (int i = 0; i < kConversations; ++i) {
            SaveRow(i, Name(i), 0);
            Push(i, 0);
            if (logos)
                SaveLogoCache(Peer(i), LogoPng(i));
        }
    }
    void Push(int conversation, int status)
    {
        benchconversations::Store::Push(conversation, QStringLiteral("第 %1 条消息 [微笑] see you at ten").arg(sn + 1),
                                        status);
    }
};

// The floor: the same names in a bare list, reset, sorted and painted once.
void BM_Floor(benchmark::State& state)
{
    const QStringList names = Names();
    QStringListModel model;
    QListView view;
    view.setModel(&model);
    view.resize(300, kArea.height());
    view.show();
    QCoreApplication::processEvents();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        model.setStringList(names);
        model.sort(0, Qt::DescendingOrder);
        view.viewport()->repaint();
        total += benchframe::MsSince(start);
    }
    state.counters["ms"] = total / double(state.iterations());
}

// Where a push's time goes, for the report after the runs.
struct PushParts {
    double store = 0;
    double reload = 0;
    double paint = 0;
};
PushParts g_pushParts;

// The main window reloads the conversation a notice names; a notice that names none (a system
// message) reloads every one.
void PerPush(benchmark::State& state, bool named)
{
    Store store;
    auto frame = ShownFrame(kArea);
    QWidget* viewport = frame->ListView1()->viewport();
    for (int i = 0; i < kBusy; ++i) {
        store.Push(kConversations - 1 - i, 1);
        frame->ReloadConversations(Peer(kConversations - 1 - i));
    }
    QCoreApplication::processEvents();
    PushParts parts;
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int conversation = kConversations - 1 - (i++ % kBusy);
        store.Push(conversation, 1);
        const auto stored = std::chrono::steady_clock::now();
        if (named)
            frame->ReloadConversations(Peer(conversation));
        else
            frame->ReloadConversations();
        const auto reloaded = std::chrono::steady_clock::now();
        viewport->repaint();
        parts.store += std::chrono::duration<double, std::milli>(stored - start).count();
        parts.reload += std::chrono::duration<double, std::milli>(reloaded - stored).count();
        parts.paint += benchframe::MsSince(reloaded);
    }
    const double n = double(state.iterations());
    const PushParts mean{parts.store / n, parts.reload / n, parts.paint / n};
    if (named)
        g_pushParts = mean;
    state.counters["store_ms"] = mean.store;
    state.counters["reload_ms"] = mean.reload;
    state.counters["paint_ms"] = mean.paint;
    state.counters["rows"] = frame->Model()->Count();
}

void BM_PerPush(benchmark::State& state)
{
    PerPush(state, true);
}

void BM_PerPushWholeReload(benchmark::State& state)
{
    PerPush(state, false);
}

int ThreadsAlive()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// No row has its logo cached: each asks the service for it (which does not answer here)
// through the download pool while the list fills and paints.
void BM_FirstPaintNoLogos(benchmark::State& state)
{
    Store store(false);
    const int before = ThreadsAlive();
    int most = before;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto frame = ShownFrame(kArea);
        frame->repaint();
        total += benchframe::MsSince(start);
        state.PauseTiming();
        most = std::max(most, ThreadsAlive());
        frame.reset();
        WaitForDownloads(std::chrono::seconds(60));
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["ms"] = total / double(state.iterations());
    state.counters["threads_added"] = most - before;
}

void BM_FirstPaint(benchmark::State& state)
{
    Store store;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto frame = ShownFrame(kArea);
        frame->repaint();
        total += benchframe::MsSince(start);
        state.PauseTiming();
        frame.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["ms"] = total / double(state.iterations());
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchconversations::LoadChatResources();
    benchmark::RegisterBenchmark("Floor1000", BM_Floor)->Unit(benchmark::kMillisecond)->Iterations(200);
    benchmark::RegisterBenchmark("PerPush1000", BM_PerPush)->Unit(benchmark::kMillisecond)->Iterations(200);
    benchmark::RegisterBenchmark("PerPushWholeReload1000", BM_PerPushWholeReload)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(200);
    benchmark::RegisterBenchmark("FirstPaint1000", BM_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("FirstPaint1000NoLogos", BM_FirstPaintNoLogos)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double floor = reporter.Seconds("Floor1000/iterations:200") * 1000;
    const double push = reporter.Seconds("PerPush1000/iterations:200") * 1000;
    const double first = reporter.Seconds("FirstPaint1000/iterations:5") * 1000;
    std::printf("per push %.2f ms (goal 16), %.2fx the floor of %.2f ms (goal 4x); first paint %.1f ms (goal 100)\n",
                push, floor > 0 ? push / floor : 0.0, floor, first);
    const double listOnly = g_pushParts.reload + g_pushParts.paint;
    std::printf("first paint without cached logos %.1f ms (goal 150)\n",
                reporter.Seconds("FirstPaint1000NoLogos/iterations:5") * 1000);
    std::printf("per push: store %.3f ms, reload %.3f ms, paint %.3f ms; reload and paint %.2fx the floor\n",
                g_pushParts.store, g_pushParts.reload, g_pushParts.paint, floor > 0 ? listOnly / floor : 0.0);
    benchmark::Shutdown();
    return 0;
}
