#include "shell/waitbox/waitcall.h"

#include "core/base/globals.h"
#include "core/base/log.h"
#include "core/winmsg/workerthread.h"
#include "shell/waitbox/wait.h"
#include "work/threads/progressrelay.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

// A call that returns within this time never shows the box: no flash of a box, and no
// repaint of its owner greyed and back, for a quick answer. Well below the time a click must
// answer in.
constexpr int kQuietWaitMs = 40;

// The call on a worker of the process's pool: a thread left idle by an earlier worker takes
// it at once, so the call pays no thread start. Quits `loop` once the call has returned or
// thrown; the waiting side keeps the loop alive until the worker has finished (WaitFor).
class CallThread final : public WorkerThread {
public:
    CallThread(const std::function<void()>& call, QEventLoop& loop) : call_(call), loop_(loop) {}

    bool Returned() const { return returned_; }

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
        QMetaObject::invokeMethod(&loop_, &QEventLoop::quit, Qt::QueuedConnection);
    }

private:
    const std::function<void()>& call_;
    QEventLoop& loop_;
    bool returned_ = false;
};

// Runs `call` on a worker; `openBox` shows the box, at once with `delayMs` 0, else only when
// the call is still running after that time.
bool RunOnWorker(const std::function<TfrmWait*()>& openBox, int delayMs, const std::function<void()>& call,
                 int* code = nullptr)
{
    QEventLoop loop;
    const auto worker = std::make_shared<CallThread>(call, loop);
    TfrmWait* box = delayMs == 0 ? openBox() : nullptr;
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, &loop, [&] {
        if (!worker->Finished())
            box = openBox();
    });
    worker->StartThread();
    if (!box)
        later.start(delayMs);
    if (!worker->Finished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->WaitFor();
    if (box)
        box->CloseWait();
    if (code)
        *code = worker->Returned() ? worker->ResultCode() : kResultRequestFailed;
    return worker->Returned();
}

}  // namespace

bool RunBehindWait(QWidget* owner, const QString& text, const std::function<void()>& call, int* code)
{
    const QPointer<QWidget> guard(owner);
    return RunOnWorker(
        [&guard, &text] {
            auto* box = new TfrmWait(guard);
            box->ShowText(text);
            return box;
        },
        kQuietWaitMs, call, code);
}

bool RunBehindWaitWithProgress(QWidget* owner, const QString& text, const std::function<void(QObject* bar)>& call)
{
    constexpr int kSteps = 1000;
    auto* box = new TfrmWait(owner);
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
