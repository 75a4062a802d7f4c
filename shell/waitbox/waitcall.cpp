#include "shell/waitbox/waitcall.h"

#include "core/base/globals.h"
#include "core/base/log.h"
#include "core/winmsg/shortturns.h"
#include "core/winmsg/workerthread.h"
#include "shell/waitbox/wait.h"
#include "work/threads/progressrelay.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

namespace {

// A call that returns within this time never shows the box: no flash of a box, and no
// repaint of its owner greyed and back, for a quick answer. Well below the time a click must
// answer in.
int g_quietWaitMs = 40;

// The call on a worker of the process's pool: a thread left idle by an earlier worker takes
// it at once, so the call pays no thread start. Quits `loop` once the call has returned or
// thrown; the waiting side keeps the loop alive until the worker has finished (WaitFor).
class CallThread final : public WorkerThread {
public:
    CallThread(const std::function<void()>& call, QEventLoop& loop) : call_(call), loop_(loop) {}

    bool Returned() const { return returned_; }
    // True once the call is over and the loop's quit is posted: a loop entered from then on
    // would wait for a quit that never comes, as an earlier loop may have taken it. True as well
    // when no thread could be had: the call never runs and nothing would quit the loop.
    bool Ended() const { return ended_ || Finished(); }

protected:
    void Execute() override
    {
        try {
            call_();
            returned_ = true;
        } catch (const std::exception& e) {
            WriteLog(QStringLiteral("call behind the wait box failed: %1").arg(QString::fromUtf8(e.what())));
        } catch (...) {
            WriteLog(QStringLiteral("call behind the wait box failed"));
        }
        ended_ = true;
        QMetaObject::invokeMethod(&loop_, &QEventLoop::quit, Qt::QueuedConnection);
    }
    RequestOrigin Origin() const override { return RequestOrigin::User; }

private:
    const std::function<void()>& call_;
    QEventLoop& loop_;
    bool returned_ = false;
    std::atomic<bool> ended_ = false;
};

// Runs `call` on a worker; `openBox` makes the box, shown at once with `delayMs` 0, else only
// when the call is still running after that time. Until the box shows no window takes input;
// while it shows only the box does, and its Cancel ends the call's transfers. The call itself
// is always waited for: it uses its caller's stack.
bool RunOnWorker(const std::function<TfrmWait*()>& openBox, int delayMs, const std::function<void()>& call,
                 int* code = nullptr)
{
    // The waiting thread gets the CPU back as soon as the call returns (shortturns.h).
    static thread_local const bool shortTurns = AskForShortTurns();
    Q_UNUSED(shortTurns);
    QEventLoop loop;
    const auto worker = std::make_shared<CallThread>(call, loop);
    // Started first: the worker wakes while the box and the timer are set up.
    worker->StartThread();
    // The box dies with its owner, which may go while the call runs.
    QPointer<TfrmWait> box;
    bool boxOpened = false;
    const auto open = [&] {
        boxOpened = true;
        box = openBox();
        QObject::connect(box, &TfrmWait::CancelClicked, &loop, [&worker] { worker->Terminate(); });
    };
    if (delayMs == 0)
        open();
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, &loop, [&] {
        if (worker->Ended())
            return;
        open();
        loop.quit();
    });
    if (!boxOpened) {
        later.start(delayMs);
        // Until the call returns or the box shows.
        if (!worker->Ended())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The box is modal: the user may reach its Cancel, and nothing else.
    if (boxOpened && !worker->Ended())
        loop.exec();
    worker->WaitFor();
    if (box)
        box->CloseWait();
    if (code)
        *code = worker->Returned() ? worker->ResultCode() : kResultRequestFailed;
    return worker->Returned();
}

bool RunBehindTextBox(QWidget* owner, const QString& text, const std::function<void()>& call, int* code,
                      bool cancellable)
{
    const QPointer<QWidget> guard(owner);
    return RunOnWorker(
        [&guard, &text, cancellable] {
            auto* box = new TfrmWait(guard);
            if (cancellable)
                box->OfferCancel();
            box->ShowText(text);
            return box;
        },
        g_quietWaitMs, call, code);
}

}  // namespace

void SetQuietWaitMs(int ms)
{
    g_quietWaitMs = ms;
}

bool RunBehindWait(QWidget* owner, const QString& text, const std::function<void()>& call, int* code)
{
    return RunBehindTextBox(owner, text, call, code, true);
}

bool RunSubmitBehindWait(QWidget* owner, const QString& text, const std::function<void()>& call, int* code)
{
    return RunBehindTextBox(owner, text, call, code, false);
}

bool RunBehindWaitWithProgress(QWidget* owner, const QString& text, const std::function<void(QObject* bar)>& call)
{
    constexpr int kSteps = 1000;
    auto* box = new TfrmWait(owner);
    box->OfferCancel();
    box->ShowProgress(text);
    box->SetProgressMax(kSteps);
    const QPointer<TfrmWait> guard(box);
    return RunOnWorker([box] { return box; }, 0,
                       [&call, guard] {
                           ProgressRelay relay([guard](qint64 done, qint64 total) {
                               const int step = total > 0 ? int(std::min<qint64>(done, total) * kSteps / total) : 0;
                               QMetaObject::invokeMethod(
                                   QCoreApplication::instance(),
                                   [guard, step] {
                                       if (guard)
                                           guard->SetProgressPosition(step);
                                   },
                                   Qt::QueuedConnection);
                           });
                           call(relay.Bar());
                       });
}
