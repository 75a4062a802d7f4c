#include "company/documents/comdocdownload.h"

#include "core/base/savefile.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "groups/resources/savetarget.h"
#include "shell/base/framebase.h"
#include "work/operations/comdocops.h"

#include <QPointer>
#include <QSaveFile>

namespace {
constexpr int kSaveTitle = 704;
constexpr int kDownloadingText = 646;
constexpr int kComDocDownloadDoneText = 647;
constexpr int kFailedText = 648;
constexpr int kComplete = 200;
}  // namespace

void DownloadDocAttachment(TfmBaseP& owner, const tagChatAttachment& entry)
{
    // The save dialog and the question to replace are modal: the owner may go during them.
    QPointer<TfmBaseP> alive(&owner);
    const QString target = AskSaveTarget(&owner, LoadResText(kSaveTitle), entry.filename);
    if (target.isEmpty() || !alive)
        return;

    auto file = std::make_shared<QSaveFile>(target);
    if (!OpenSaveFile(*file, SavedFileAccess::UserUmask)) {
        ShowInfoBox(&owner, QString(), LoadResText(kFailedText), 0);
        return;
    }
    auto record = std::make_shared<tagDocFileTransfer>();
    record->resid = entry.resid;
    record->file = file;
    WaitBoxRun run;
    run.text = LoadResText(kDownloadingText);
    run.progress = true;
    run.limit = WaitLimit::WhileRunning;
    run.prepare = [record](TfrmShowInfo& box) { record->progress = box.ProgressSink(); };
    auto thread = ComdocOps::DownloadDocFile(record);
    const bool ended = owner.RunOperation(thread, run);
    // An abandoned thread may still be writing: its file is dropped, uncommitted, with its
    // last share.
    bool saved = false;
    if (ended) {
        if (record->status == kComplete) {
            saved = CommitSaveFile(*file);
        } else {
            file->cancelWriting();
            file->commit();  // removes the temporary file now
        }
    }
    if (alive)
        ShowInfoBox(&owner, QString(), LoadResText(saved ? kComDocDownloadDoneText : kFailedText), 0);
}
