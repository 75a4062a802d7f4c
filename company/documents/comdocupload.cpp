#include "company/documents/comdocupload.h"

#include "core/base/checkstr.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "groups/resources/attachmentupload.h"
#include "shell/base/framebase.h"
#include "work/operations/comdocops.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace {

constexpr int kMissingText = 553;
constexpr int kUploadingText = 904;
constexpr int kComDocUploadFailedText = 903;

using Rows = std::vector<std::unique_ptr<tagAttPanelDataParam>>;
using RowIt = Rows::const_iterator;

void Tell(TfmBaseP& owner, const QString& text)
{
    ShowInfoBox(&owner, QString(), text, 0);
}

// The file's server id, or empty when it did not get there; `code` receives the code the
// upload's requests left (0 when none was made).
QString UploadOne(TfmBaseP& owner, const QString& path, const QString& docid, int& code)
{
    code = 0;
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return QString();
    tagUploaddocfileParam request;
    request.docid = docid;
    request.filename = QFileInfo(path).fileName();
    request.checkstr = StreamMd5Hex(*file);
    request.checkdata1 = StreamCheckHead(*file);
    request.checkdata2 = StreamCheckTail(*file);

    auto record = std::make_shared<tagUploadAttachment>();
    record->request = std::move(request);
    record->file = file;
    WaitBoxRun run;
    run.text = LoadResText(kUploadingText) + QLatin1Char('\n') + QFileInfo(path).fileName();
    run.progress = true;
    run.limit = WaitLimit::WhileRunning;
    run.prepare = [record](TfrmShowInfo& box) { record->progress = box.ProgressSink(); };
    auto thread = ComdocOps::UploadAttachment(record);
    const bool ended = owner.RunOperation(thread, run);
    code = thread->ResultCode();
    return ended ? record->result : QString();
}

// The first row whose file is still to be uploaded; with `path`, the first of that file.
RowIt FirstToUpload(const Rows& rows, const QString& path = QString())
{
    return std::find_if(rows.begin(), rows.end(), [&path](const auto& r) {
        return r->existing != 1 && r->resid.isEmpty() && (path.isEmpty() || r->path == path);
    });
}

}  // namespace

bool UploadNewAttachments(TfmBaseP& owner, const Rows& rows, const QString& docid)
{
    // `rows` is the owner's: neither is touched after a wait until the owner is known to live,
    // and a row is found again after each wait, as the rows may have changed under it.
    const QPointer<TfmBaseP> alive(&owner);
    for (auto next = FirstToUpload(rows); next != rows.end(); next = FirstToUpload(rows)) {
        const QString path = (*next)->path;
        const QString name = QFileInfo(path).fileName();
        switch (CheckAttachment(path)) {
        case AttachmentCheck::Invalid: Tell(owner, LoadResText(kMissingText) + QLatin1Char('\n') + name); return false;
        case AttachmentCheck::TooLarge: Tell(owner, TooLargeAttachmentText()); return false;
        case AttachmentCheck::Accepted: break;
        }
        int code = 0;
        const QString resid = UploadOne(owner, path, docid, code);
        if (!alive)
            return false;
        if (resid.isEmpty()) {
            Tell(owner, LoadResText(kComDocUploadFailedText) + QLatin1Char('\n') + name);
            ReloginIfSessionExpired(code);
            return false;
        }
        if (const auto row = FirstToUpload(rows, path); row != rows.end())
            (*row)->resid = resid;
    }
    return true;
}
