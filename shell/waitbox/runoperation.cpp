#include "shell/waitbox/runoperation.h"

#include "core/base/globals.h"
#include "core/base/log.h"
#include "shell/waitbox/inputhold.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace {

// A thread reports as its last step; after the report only its return remains, which this
// bounds all the same so that a faulty thread cannot freeze the window.
constexpr std::chrono::seconds kAfterReport{5};

// Runs the event loop until the box closes, at most `ms`; true when it closed (or went with
// its owner).
bool ClosedWithin(const QPointer<TfrmShowInfo>& box, int ms)
{
    if (!box || box->Reason() != TfrmShowInfo::CloseReason::Open)
        return true;
    QEventLoop loop;
    QTimer delay;
    delay.setSingleShot(true);
    // A coarse timer may end the delay up to 5 % early.
    delay.setTimerType(Qt::PreciseTimer);
    QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(box.data(), &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(box.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    delay.start(ms);
    loop.exec();
    return !box || box->Reason() != TfrmShowInfo::CloseReason::Open;
}

bool Run(QWidget* owner, QPointer<TfrmShowInfo>& field, WorkerThread& thread, const WaitBoxRun& run,
         const std::function<void(TfrmShowInfo&)>& attach)
{
    QPointer<QWidget> ownerAlive(owner);
    // A progress box never times out, from the thread's start on.
    QPointer<TfrmShowInfo> box = new TfrmShowInfo(owner, run.progress ? WaitLimit::WhileRunning : run.limit);
    field = box;
    attach(*box);
    if (run.prepare)
        run.prepare(*box);
    // Mapping the box and its owner's repaint after it cost a quick answer more than the
    // answer itself: the thread starts first, the box follows only for a slow one.
    box->Start();
    TInputHold hold;
    const bool quick = ClosedWithin(box, kWaitBoxDelayMs);
    hold.Stop();
    if (!quick) {
        if (run.progress)
            box->ShowProgress(run.text);
        else
            box->ShowWait(run.text);
    }

    const auto reason = box ? box->Reason() : TfrmShowInfo::CloseReason::Other;
    delete box.data();
    if (ownerAlive)
        field = nullptr;

    bool ended = thread.Finished();
    if (!ended && reason == TfrmShowInfo::CloseReason::Report)
        ended = thread.WaitFor(kAfterReport);
    if (!ended) {
        thread.Abandon();
        LastMethodResult = kResultRequestFailed;
        WriteLog(QStringLiteral("operation abandoned: its wait box closed before the thread ended"));
    }
    hold.Release();
    return ended;
}

}  // namespace

bool RunUnderWaitBox(QWidget* owner, QPointer<TfrmShowInfo>& field, const std::shared_ptr<TThreadBase>& thread,
                     const WaitBoxRun& run)
{
    return Run(owner, field, *thread, run, [&thread](TfrmShowInfo& box) { box.AttachThread(thread); });
}

bool RunUnderWaitBox(QWidget* owner, QPointer<TfrmShowInfo>& field, const std::shared_ptr<TThreadBaseP>& thread,
                     const WaitBoxRun& run)
{
    return Run(owner, field, *thread, run, [&thread](TfrmShowInfo& box) { box.AttachThreadP(thread); });
}
