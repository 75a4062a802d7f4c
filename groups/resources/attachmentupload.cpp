/*
 * Screens attachment candidates by size and moves accepted files to the service one at a time.
 * UploadAttachments opens each file and hands it to UploadOne, which fingerprints it, runs the
 * upload operation behind a wait box and returns the new id. The first failure ends the whole run,
 * so a caller gets either an id for each path or nullopt.
 */
#include "groups/resources/attachmentupload.h"

#include "core/base/checkstr.h"
#include "core/base/globals.h"
#include "core/base/textutil.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/baseform.h"
#include "work/operations/groupops.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kInvalidFileText = 555;
constexpr int kTooLargeText = 607;
constexpr int kMissingFileText = 610;
constexpr int kUploadingText = 904;
constexpr int kFailedText = 147;

// One open file to the store; its resource id, or empty when it did not get there. `code`
// receives the code of the file's announcement (the operation's own when it did not end).
QString UploadOne(TBaseForm& form, const QString& path, std::shared_ptr<QFile> file, UploadCaption caption, int& code)
{
    auto record = std::make_shared<tagSubmitResource>();
    record->fileName = QFileInfo(path).fileName();
    record->checkStr = StreamMd5Hex(*file);
    record->checkData1 = StreamCheckHead(*file);
    record->checkData2 = StreamCheckTail(*file);
    // The record shares ownership of the open file, so the stream lives as long as whoever still
    // holds the record.
    record->stream = file;

    WaitBoxRun run;
    run.text = LoadResText(kUploadingText) + QLatin1Char('\n')
        + (caption == UploadCaption::FullPath ? path : record->fileName);
    run.progress = true;
    run.limit = WaitLimit::WhileRunning;
    // The box's progress sink goes into the record, which is how the running upload reaches the
    // bar.
    run.prepare = [record](TfrmShowInfo& box) { record->progress = box.ProgressSink(); };
    auto thread = GroupOps::UploadFile(record);
    // Two sources for the code: the thread's when the run did not succeed, otherwise the record's
    // own upload code.
    if (!form.RunOperation(thread, run)) {
        code = thread->ResultCode();
        return QString();
    }
    code = record->uploadCode;
    return record->resultCode == 0 ? record->resultId : QString();
}

}  // namespace

AttachmentCheck CheckAttachment(const QString& path)
{
    const std::int64_t length = FileLengthOf(path);
    if (length < 0)
        return AttachmentCheck::Invalid;
    // The limit itself is accepted: 10485760 bytes pass, 10485761 do not. An empty file passes
    // too.
    return length > kMaxAttachmentBytes ? AttachmentCheck::TooLarge : AttachmentCheck::Accepted;
}

QString TooLargeAttachmentText()
{
    // The shift by 20 turns bytes into MiB: 10485760 >> 20 is 10.
    return LoadResText(kTooLargeText).replace(QLatin1String("%d"), QString::number(kMaxAttachmentBytes >> 20));
}

QString FailureWithCause(const QString& failed, int code)
{
    return code == 0 ? failed : failed + QLatin1Char('\n') + ErrorCodeText(code);
}

QString InvalidAttachmentText()
{
    return LoadResText(kInvalidFileText);
}

std::optional<QStringList> UploadAttachments(TBaseForm& form, const QStringList& paths, UploadCaption caption)
{
    QStringList ids;
    for (const QString& path : paths) {
        // A file may have vanished since it was picked, so this is tested again here and gets its
        // own message.
        if (!QFileInfo::exists(path)) {
            ShowInfoBox(&form, QString(), LoadResText(kMissingFileText), 0);
            return std::nullopt;
        }
        auto file = std::make_shared<QFile>(path);
        if (!file->open(QIODevice::ReadOnly)) {
            ShowInfoBox(&form, QString(), LoadResText(kFailedText), 0);
            return std::nullopt;
        }
        int code = 0;
        const QString resid = UploadOne(form, path, std::move(file), caption, code);
        // An empty id counts as a failure even when the code is 0; the message then carries no
        // cause line.
        if (resid.isEmpty()) {
            ShowInfoBox(&form, QString(), FailureWithCause(LoadResText(kFailedText), code), 0);
            ReloginAfterFailureBox(code);
            // Ids gathered so far are dropped, so another try starts from the first file.
            return std::nullopt;
        }
        ids.append(resid);
    }
    return ids;
}
