#include "shell/waitbox/waitcall.h"

#include "core/base/globals.h"
#include "core/base/log.h"
#include "shell/waitbox/wait.h"
#include "work/threads/progressrelay.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

// A call that returns within this time never shows the box: no flash of a box, and no
// repaint of its owner greyed and back, for a quick answer. Well below the time a click must
// answer in.
constexpr int kQuietWaitMs = 40;

// Runs `call` on a worker; `openBox` shows the box, at once with `delayMs` 0, else only when
// the call is still running after that time.
bool RunOnWorker(const std::function<TfrmWait*()>& openBox, int delayMs, const std::function<void()>& call,
                 int* code = nullptr)
{
    bool returned = false;
    int callCode = kResultRequestFailed;
    std::unique_ptr<QThread> worker(QThread::create([&call, &returned, &callCode] {
        try {
            call();
            returned = true;
            callCode = ThreadMethodResult;
        } catch (const std::exception& e) {
            WriteLog(QStringLiteral("call behind the wait box failed: %1").arg(QString::fromUtf8(e.what())));
        } catch (...) {
            WriteLog(QStringLiteral("call behind the wait box failed"));
        }
    }));
    TfrmWait* box = delayMs == 0 ? openBox() : nullptr;
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, &loop, [&] {
        if (!worker->isFinished())
            box = openBox();
    });
    worker->start();
    if (!box)
        later.start(delayMs);
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    if (box)
        box->CloseWait();
    if (code)
        *code = callCode;
    return returned;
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
    return RunOnWorker([box] { return box; }, 0, [&call, guard] {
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
