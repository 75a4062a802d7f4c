// Round trip of a window message from a worker thread to a window on the main thread and back,
// against the same ping-pong done with bare QCoreApplication::postEvent (the floor). Goal: at
// least half the floor's rate. Reported counters: ours and floor in round trips per second, and
// the time of one of ours against the floor's (`ratio_to_floor`, lower is better; the goal is 2).
#include "core/winmsg/winmsg.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace {

constexpr int kBatch = 20000;

// Built on the first call and kept, since the benchmark library may run the function several times
// to find its iteration count. argc and argv are static because QCoreApplication keeps referring
// to them for its whole life.
QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "winmsg_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

struct Record {
    int seq = 0;
};

// --- ours: registered ids, WinMsgEvent with an owned record ---

class WinSide final : public QObject {
public:
    WinSide() : reg_(this) {}
    WinId Id() const { return reg_.Id(); }
    WinId peer = 0;

protected:
    bool event(QEvent* e) override
    {
        if (auto* m = WinMsgEvent::From(e)) {
            // The reply carries the very record that came in, so a batch allocates one Record, in
            // WorkerSide::Start.
            auto rec = m->payload.Take<std::unique_ptr<Record>>();
            PostWinMessage(peer, m->msg, m->wParam, 0, WinPayload::Of(std::move(rec)));
            return true;
        }
        return QObject::event(e);
    }

private:
    WinMsgRegistration reg_;
};

class WorkerSide final : public QObject {
public:
    WorkerSide() : reg_(this) {}
    WinId Id() const { return reg_.Id(); }
    WinId window = 0;
    int left = 0;
    QEventLoop* loop = nullptr;

    // Must run on the worker's thread, where event() counts left down. The first post already
    // belongs to a trip: with n = 3 the replies take left to 2, 1 and 0, the first two post again
    // and the third ends the run, making three trips.
    void Start(int n)
    {
        left = n;
        PostWinMessage(window, 1034, 0, 0, WinPayload::Of(std::make_unique<Record>()));
    }

protected:
    bool event(QEvent* e) override
    {
        if (auto* m = WinMsgEvent::From(e)) {
            if (--left > 0) {
                auto rec = m->payload.Take<std::unique_ptr<Record>>();
                ++rec->seq;
                PostWinMessage(window, 1034, left, 0, WinPayload::Of(std::move(rec)));
            } else {
                // The loop lives on the main thread, so quit is posted there; the record of the
                // last reply is not sent on.
                QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
            }
            return true;
        }
        return QObject::event(e);
    }

private:
    WinMsgRegistration reg_;
};

// --- floor: plain objects, a bare event type, postEvent by pointer ---

const QEvent::Type kBareType = static_cast<QEvent::Type>(QEvent::registerEventType());

class BareWin final : public QObject {
public:
    QObject* peer = nullptr;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == kBareType) {
            // A posted event belongs to Qt, which deletes it after delivery, so each hop needs a
            // new one.
            QCoreApplication::postEvent(peer, new QEvent(kBareType));
            return true;
        }
        return QObject::event(e);
    }
};

class BareWorker final : public QObject {
public:
    QObject* window = nullptr;
    int left = 0;
    QEventLoop* loop = nullptr;

    void Start(int n)
    {
        left = n;
        QCoreApplication::postEvent(window, new QEvent(kBareType));
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == kBareType) {
            if (--left > 0)
                QCoreApplication::postEvent(window, new QEvent(kBareType));
            else
                QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
            return true;
        }
        return QObject::event(e);
    }
};

template <class Worker>
double RoundTripsPerSecond(Worker* worker, QEventLoop& loop)
{
    const auto t0 = std::chrono::steady_clock::now();
    // Queued, so that Start runs on the worker's thread. It may run before exec() does: its
    // message then waits in the main thread's queue and no trip is lost.
    QMetaObject::invokeMethod(
        worker, [worker] { worker->Start(kBatch); }, Qt::QueuedConnection);
    loop.exec();
    const std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
    return kBatch / dt.count();
}

void BM_WinMsgRoundTrip(benchmark::State& state)
{
    App();
    QThread thread;
    thread.start();
    QEventLoop loop;

    WinSide win;
    auto* worker = new WorkerSide;
    worker->window = win.Id();
    worker->loop = &loop;
    win.peer = worker->Id();
    // Ids, pointers and the loop are plain fields without a lock, so they are set before the move;
    // after it the worker's thread reads them.
    worker->moveToThread(&thread);

    BareWin bareWin;
    auto* bareWorker = new BareWorker;
    bareWorker->window = &bareWin;
    bareWorker->loop = &loop;
    bareWin.peer = bareWorker;
    bareWorker->moveToThread(&thread);

    double ours = 0, floor = 0;
    for (auto _ : state) {
        ours += RoundTripsPerSecond(worker, loop);
        floor += RoundTripsPerSecond(bareWorker, loop);
    }
    const double n = double(state.iterations());
    state.counters["ours_rt_per_s"] = ours / n;
    state.counters["floor_rt_per_s"] = floor / n;
    // Both sums cover the same iterations, so n cancels out: 400000 trips per second against a
    // floor of 600000 gives 1.5, within the goal.
    state.counters["ratio_to_floor"] = floor / ours;
    state.counters["goal_ratio"] = 2;

    // A QObject has to be destroyed on its own thread. The blocking call needs that thread's loop
    // still running, so both deletions come before quit(), and both workers are gone before the
    // windows and the loop leave scope.
    QMetaObject::invokeMethod(
        worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(
        bareWorker, [bareWorker] { delete bareWorker; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}
BENCHMARK(BM_WinMsgRoundTrip)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
