#include "core/winmsg/mainthreadcall.h"

#include "core/base/log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>

namespace {
// Qt's event queue orders a posted call before its delivery by locks of its own, which
// ThreadSanitizer cannot see (Qt is not instrumented), so it would take every call a worker
// posts for a race. This counter states that order where it can be seen: a post bumps it
// (release) before handing the event over, and the main thread reads it (acquire) before it
// touches the event.
std::atomic<unsigned> g_postOrder{0};

void SeePosts()
{
    g_postOrder.load(std::memory_order_acquire);
}

class CallEvent final : public QEvent {
public:
    explicit CallEvent(std::shared_ptr<MainThreadCall> c) : QEvent(Type()), call(std::move(c)) {}
    // An event that is discarded unrun (receiver or application gone) releases its waiter.
    ~CallEvent() override
    {
        SeePosts();
        call->Drop();
    }

    static QEvent::Type Type()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    std::shared_ptr<MainThreadCall> call;
};

class Invoker final : public QObject {
protected:
    bool event(QEvent* e) override
    {
        SeePosts();
        if (e->type() != CallEvent::Type())
            return QObject::event(e);
        static_cast<CallEvent*>(e)->call->TryRun();
        return true;
    }
};

// Whether calls are dropped; taken around each post, so that none is queued after the queue
// was emptied of calls.
std::mutex g_postLock;
bool g_callsDropped = false;

QObject* MainInvoker(QCoreApplication* app)
{
    // Made once, on whichever thread asks first, and moved to the main thread; never freed
    // because calls may be posted until the process ends.
    static QObject* invoker = [app] {
        auto* o = new Invoker;
        o->moveToThread(app->thread());
        return o;
    }();
    return invoker;
}

void RunGuarded(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("main-thread call failed: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        WriteLog(QStringLiteral("main-thread call failed with an unknown exception"));
    }
}
}  // namespace

bool IsMainThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

MainThreadCall::MainThreadCall(std::function<void()> fn) : fn_(std::move(fn))
{}

bool MainThreadCall::TryRun()
{
    {
        std::lock_guard lk(m_);
        if (state_ != State::Pending)
            return false;
        state_ = State::Running;
    }
    RunGuarded(fn_);
    std::function<void()> spent;
    {
        std::lock_guard lk(m_);
        spent.swap(fn_);
        state_ = State::Done;
    }
    cv_.notify_all();
    return true;
}

void MainThreadCall::Drop()
{
    std::function<void()> spent;
    {
        std::lock_guard lk(m_);
        if (state_ != State::Pending)
            return;
        spent.swap(fn_);
        state_ = State::Dropped;
    }
    cv_.notify_all();
}

bool MainThreadCall::IsPending() const
{
    std::lock_guard lk(m_);
    return state_ == State::Pending;
}

bool MainThreadCall::Wait()
{
    std::unique_lock lk(m_);
    cv_.wait(lk, [this] { return state_ == State::Done || state_ == State::Dropped; });
    return state_ == State::Done;
}

void PostToMainThread(const std::shared_ptr<MainThreadCall>& call)
{
    std::lock_guard lk(g_postLock);
    auto* app = QCoreApplication::instance();
    if (!app || g_callsDropped) {
        call->Drop();
        return;
    }
    auto* event = new CallEvent(call);
    g_postOrder.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(MainInvoker(app), event);
}

void SetMainThreadCallsDropped(bool dropped)
{
    std::lock_guard lk(g_postLock);
    g_callsDropped = dropped;
    if (auto* app = QCoreApplication::instance(); app && dropped)
        QCoreApplication::removePostedEvents(MainInvoker(app), CallEvent::Type());
}

bool RunOnMainThread(std::function<void()> fn)
{
    if (IsMainThread()) {
        RunGuarded(fn);
        return true;
    }
    auto call = std::make_shared<MainThreadCall>(std::move(fn));
    PostToMainThread(call);
    return call->Wait();
}
