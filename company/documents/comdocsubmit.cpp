/*
 * Carries a document through choosing an approver, sending it, and telling the user how it went.
 * Submitting loops: a refusal leads back to the picker, while success, a cancelled picker or an
 * unknown outcome ends it. The picker and the wait box run event loops in which the owner may be
 * destroyed, so its life is checked after each before it is used again.
 */
#include "company/documents/comdocsubmit.h"

#include "company/companyops.h"
#include "company/documents/comdoccheckuserlist.h"
#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "core/winmsg/winmsgids.h"
#include "records/mainwindowrecords.h"
#include "shell/areas/windowids.h"
#include "shell/base/framebase.h"
#include "shell/waitbox/runoperation.h"
#include "work/operations/comdocops.h"

#include <QPointer>

namespace {
constexpr int kComDocOpsDoneText = 146;
}  // namespace

std::optional<QString> PickApprover(TfmBaseP& owner, const QString& companyId, const QString& companyName)
{
    // The picker is a child of the owner and goes with it if the owner is destroyed during exec;
    // the QPointer then turns null and there is nothing left to delete.
    QPointer<TfrmComdocCheckUserlist> picker = new TfrmComdocCheckUserlist(&owner);
    picker->SetRoot(companyId, companyName);
    const int result = picker->exec();
    if (!picker)
        return std::nullopt;
    // Copied out before the picker that holds it is deleted.
    const QString chosen = picker->ChosenId;
    delete picker;
    if (result != 1)
        return std::nullopt;
    return chosen;
}

bool RunDocumentChange(TfmBaseP& owner, const std::shared_ptr<TThreadBaseP>& thread)
{
    // A time-out would call a slow success a failure, and the user would send it again.
    return owner.RunOperation(thread, {LoadResText(kSubmittingTextId), false, WaitLimit::WhileRunning, {}});
}

bool SubmitDocument(TfmBaseP& owner, const QString& companyId, const QString& companyName, const QString& docid,
                    QString approverId, bool* outcomeUnknown)
{
    QPointer<TfmBaseP> alive(&owner);
    for (;;) {
        // A given approver skips the picker on the first round. An empty choice brings it up
        // again.
        while (approverId.isEmpty()) {
            const auto chosen = PickApprover(owner, companyId, companyName);
            if (!chosen || !alive)
                return false;
            approverId = *chosen;
        }
        auto record = std::make_shared<tagSubmitDoc>();
        record->request = tagSubmitcompanydocParam{companyId, docid, approverId};
        auto thread = ComdocOps::SubmitDoc(record);
        const bool ended = RunDocumentChange(owner, thread);
        if (!alive)
            return false;
        // Cleared so that a refused round asks for another approver instead of resending to the
        // same one.
        approverId.clear();
        if (ended && record->result == 1) {
            ShowInfoBox(&owner, QString(), LoadResText(kComDocOpsDoneText), 0);
            return true;
        }
        // Leaves the loop, since another round could submit the document twice.
        if (thread->ResultCode() == kResultOutcomeUnknown) {
            if (outcomeUnknown)
                *outcomeUnknown = true;
            return false;
        }
        ReportFailure(&owner, thread->ResultCode());
        if (!alive)
            return false;
    }
}

void DropDocumentNotice(const QString& docid, int kind)
{
    const WinId main = MainWindowId();
    if (main != 0)
        PostWinMessage(main, winmsg::mainwnd::WM_MAIN_DELSYSMSG, 0, 0, WinPayload::Of(tagDeleteSystemMsg{docid, kind}));
}
