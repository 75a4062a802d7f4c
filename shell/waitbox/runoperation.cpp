#include "shell/waitbox/runoperation.h"

#include "core/base/globals.h"
#include "core/base/log.h"

#include <chrono>

namespace {

// A thread reports as its last step; after the report only its return remains, which this
// bounds all the same so that a faulty thread cannot freeze the window.
constexpr std::chrono::seconds kAfterReport{5};

bool Run(QWidget* owner, QPointer<TfrmShowInfo>& field, WorkerThread& thread, const WaitBoxRun& run,
         const std::function<void(TfrmShowInfo&)>& attach)
{
    QPointer<QWidget> ownerAlive(owner);
    QPointer<TfrmShowInfo> box = new TfrmShowInfo(owner, run.mode);
    field = box;
    attach(*box);
    if (run.prepare)
        run.prepare(*box);
    if (run.progress)
        box->ShowProgress(run.text);
    else
        box->ShowWait(run.text);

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
