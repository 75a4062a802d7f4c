#include "shell/waitbox/waitcall.h"

#include "core/base/globals.h"
#include "core/base/log.h"
#include "shell/waitbox/wait.h"
#include "work/threads/progressrelay.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

bool RunOnWorker(TfrmWait* box, const std::function<void()>& call, int* code = nullptr)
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
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    box->CloseWait();
    if (code)
        *code = callCode;
    return returned;
}

}  // namespace

bool RunBehindWait(QWidget* owner, const QString& text, const std::function<void()>& call, int* code)
{
    auto* box = new TfrmWait(owner);
    box->ShowText(text);
    return RunOnWorker(box, call, code);
}

bool RunBehindWaitWithProgress(QWidget* owner, const QString& text, const std::function<void(QObject* bar)>& call)
{
    constexpr int kSteps = 1000;
    auto* box = new TfrmWait(owner);
    box->ShowProgress(text);
    box->SetProgressMax(kSteps);
    const QPointer<TfrmWait> guard(box);
    return RunOnWorker(box, [&call, guard] {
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
