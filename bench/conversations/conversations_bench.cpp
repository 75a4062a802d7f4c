// The conversation list over 1,000 stored conversations, their logos in the cache.
// Per push: the message stored as the push store stores it, ReloadConversations of the peer
// the notice names, and one paint of the list's viewport; goal under 16 ms and within 4x of the
// floor, a bare QListView over a QStringListModel of the same 1,000 names, reset, sorted and
// painted once. A push takes a few tenths of a millisecond and the floor a tenth, so one
// preempted sample moves a mean of all samples by more than the goal's margin. So the floor
// and the push take turns in the same iterations, and both see the same load; the samples go
// in batches that hold every busy conversation twice (the push to the conversation whose box
// is on show costs more: the box takes its message), and each figure is the median of its
// batches' means, the ratio the median of the batches' own ratios. First paint: the frame made, its first load run and the area painted once, under
// 100 ms; with no logo cached (the rows on screen queue their fetches in the download pool),
// under 150 ms, and the threads that the fetches added.
#include "bench/common/benchmain.h"
#include "bench/common/frametiming.h"
#include "bench/conversations/benchconversations.h"
#include "chat/conversations/conversationmodel.h"
#include "work/workers/downloadpool.h"
#include "work/workers/logocache.h"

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
#include <cstddef>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using benchconversations::Peer;
using benchconversations::ShownFrame;

constexpr int kConversations = 1000;
// Pushes go round the newest few conversations, as a user's chats do; each already has its
// box (made by one push before the timing), so the timing is of the steady state.
constexpr int kBusy = 10;
constexpr double kGoalRatio = 4.0;
// Samples of each per-push case, in batches of two rounds of the busy conversations.
constexpr int kBatch = 2 * kBusy;
constexpr int kPushSamples = 25 * kBatch;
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
class Floor {
public:
    Floor() : names_(Names())
    {
        view_.setModel(&model_);
        view_.resize(300, kArea.height());
        view_.show();
        QCoreApplication::processEvents();
    }

    double StepMs()
    {
        const auto start = std::chrono::steady_clock::now();
        model_.setStringList(names_);
        model_.sort(0, Qt::DescendingOrder);
        view_.viewport()->repaint();
        return benchframe::MsSince(start);
    }

private:
    const QStringList names_;
    QStringListModel model_;
    QListView view_;
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The mean of each batch of kBatch samples in turn.
std::vector<double> BatchMeans(const std::vector<double>& samples)
{
    std::vector<double> means;
    for (size_t first = 0; first + kBatch <= samples.size(); first += kBatch)
        means.push_back(std::accumulate(samples.begin() + std::ptrdiff_t(first),
                                        samples.begin() + std::ptrdiff_t(first + kBatch), 0.0)
                        / double(kBatch));
    return means;
}

double MedianOfBatches(const std::vector<double>& samples)
{
    return Median(BatchMeans(samples));
}

// The median of the batches' own ratios of the push to the floor.
double MedianBatchRatio(const std::vector<double>& pushes, const std::vector<double>& floors)
{
    const std::vector<double> push = BatchMeans(pushes);
    const std::vector<double> floor = BatchMeans(floors);
    std::vector<double> ratios;
    for (size_t i = 0; i < push.size() && i < floor.size(); ++i)
        if (floor[i] > 0)
            ratios.push_back(push[i] / floor[i]);
    return Median(ratios);
}

// The medians of a push's batches and of the floor's, for the report after the runs.
struct PushFigures {
    double floor = 0;
    double push = 0;
    double ratio = 0;
    double store = 0;
    double reload = 0;
    double paint = 0;
};
PushFigures g_push;

// The main window reloads the conversation a notice names; a notice that names none (a system
// message) reloads every one. Each iteration times one floor step (outside the benchmark's own
// time) and then one push.
void PerPush(benchmark::State& state, bool named)
{
    Store store;
    Floor floor;
    auto frame = ShownFrame(kArea);
    QWidget* viewport = frame->ConversationList()->viewport();
    for (int i = 0; i < kBusy; ++i) {
        store.Push(kConversations - 1 - i, 1);
        frame->ReloadConversations(Peer(kConversations - 1 - i));
    }
    QCoreApplication::processEvents();
    std::vector<double> floors, pushes, stores, reloads, paints;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        floors.push_back(floor.StepMs());
        state.ResumeTiming();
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
        const auto painted = std::chrono::steady_clock::now();
        stores.push_back(std::chrono::duration<double, std::milli>(stored - start).count());
        reloads.push_back(std::chrono::duration<double, std::milli>(reloaded - stored).count());
        paints.push_back(std::chrono::duration<double, std::milli>(painted - reloaded).count());
        pushes.push_back(std::chrono::duration<double, std::milli>(painted - start).count());
    }
    const PushFigures figures{MedianOfBatches(floors), MedianOfBatches(pushes),  MedianBatchRatio(pushes, floors),
                              MedianOfBatches(stores), MedianOfBatches(reloads), MedianOfBatches(paints)};
    if (named)
        g_push = figures;
    state.counters["ms"] = figures.push;
    state.counters["floor_ms"] = figures.floor;
    state.counters["ratio_to_floor"] = figures.ratio;
    state.counters["goal_ratio"] = kGoalRatio;
    state.counters["store_ms"] = figures.store;
    state.counters["reload_ms"] = figures.reload;
    state.counters["paint_ms"] = figures.paint;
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

// No row has its logo cached: the rows on screen ask the service for theirs (which does not
// answer here) through the download pool once the list has painted.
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

void Prepare()
{
    benchconversations::LoadChatResources();
    benchmark::RegisterBenchmark("PerPush1000", BM_PerPush)->Unit(benchmark::kMillisecond)->Iterations(kPushSamples);
    benchmark::RegisterBenchmark("PerPushWholeReload1000", BM_PerPushWholeReload)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kPushSamples);
    benchmark::RegisterBenchmark("FirstPaint1000", BM_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("FirstPaint1000NoLogos", BM_FirstPaintNoLogos)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
}

int Report(const RatioReporter& reporter)
{
    const double first = reporter.Seconds("FirstPaint1000/iterations:5") * 1000;
    const PushFigures& p = g_push;
    std::printf("per push %.2f ms (goal 16), %.2fx the floor of %.2f ms (goal %.0fx); first paint %.1f ms (goal 100)\n",
                p.push, p.ratio, p.floor, kGoalRatio, first);
    std::printf("first paint without cached logos %.1f ms (goal 150)\n",
                reporter.Seconds("FirstPaint1000NoLogos/iterations:5") * 1000);
    std::printf("per push (medians of batches): store %.3f ms, reload %.3f ms, paint %.3f ms; reload and paint %.2fx "
                "the floor\n",
                p.store, p.reload, p.paint, p.floor > 0 ? (p.reload + p.paint) / p.floor : 0.0);
    return 0;
}

const benchmain::Bench kBench({.prepare = Prepare, .report = Report});

}  // namespace
