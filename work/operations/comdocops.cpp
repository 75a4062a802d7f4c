/*
 * Builds the posting threads that run the company document requests for a window. Each factory
 * hands On a report tag, a name for the log and a lambda; On wraps the lambda in a thread sharing
 * the record, and the lambda calls the facade and writes the outcome into that record. The record
 * carries data both ways, so the window fills the inputs before the start and reads the outputs
 * after the report. Operations that move a file first check the stream through FileIn and pass
 * progress on through a ProgressRelay.
 */
#include "work/operations/comdocops.h"

#include "core/base/globals.h"
#include "core/base/log.h"
#include "work/facades/company.h"
#include "work/facades/templatedoc.h"
#include "work/facades/transfer.h"
#include "work/threads/progressrelay.h"
#include "work/threads/resultflag.h"

#include <exception>
#include <utility>

namespace ComdocOps {
namespace {

// The number each report carries in lParam, by which a window running several operations
// tells their reports apart; the document windows have always numbered them so.
enum ReportTag : int {
    // Windows match reports by these values, so a new operation must not shift the others; 6, 7
    // and 15 are not used here.
    kEnumDocTypesTag = 0,
    kAddDocTag = 1,
    kEnumDocsTag = 2,
    kSubmitDocTag = 3,
    kCheckDocTag = 4,
    kEnumDocFlowTag = 5,
    kDownloadDocFileTag = 8,
    kDelDocAttachTag = 9,
    kDelDocsTag = 10,
    kUpdateDocTag = 11,
    kUploadAttachmentTag = 12,
    kUpdateAndDetachTag = 13,
    kViewDocDetailTag = 14,
    kEnumMoneyTypesTag = 16,
    kGetDocTypeInfoTag = 17,
};

// The file the record holds for the operation, or null (logged).
QIODevice* FileIn(const DocStream& stream, const char* name)
{
    if (!stream) {
        WriteLog(QStringLiteral("document operation %1: the record holds no file").arg(QLatin1String(name)));
        return nullptr;
    }
    // The pointer is borrowed: the record keeps the file, which must stay there until the transfer
    // has ended.
    return stream.get();
}

const QString kWholeFile = QStringLiteral("0");

// The thread of operation `name`: `run` on the record, then the report with the record.
template <class R, class Run>
PostingOperation On(ReportTag tag, const char* name, std::shared_ptr<R> record, Run run)
{
    // The lambda holds its own share of the record, so the record outlives a window that lets go
    // of it early.
    return std::make_shared<TPostingOperationThread>(tag, record, [name, record, run] {
        // Stopping here lets each run lambda take its record by reference without a null test.
        if (!record) {
            WriteLog(QStringLiteral("document operation %1 has no record").arg(QLatin1String(name)));
            return;
        }
        try {
            run(*record);
        } catch (const std::exception& e) {
            // The exception ends here, so the thread function returns normally; outputs not yet
            // written keep the values they had before the run.
            WriteLog(QStringLiteral("document operation %1 failed: %2")
                         .arg(QLatin1String(name), QString::fromLocal8Bit(e.what())));
        }
    });
}

}  // namespace

PostingOperation EnumDocTypes(std::shared_ptr<tagEnumDocTypes> r)
{
    return On(kEnumDocTypesTag, "EnumDocTypes", std::move(r),
              [](tagEnumDocTypes& p) { p.result = CtrlEnumdoctype(p.companyId); });
}

PostingOperation AddDoc(std::shared_ptr<tagAddDoc> r)
{
    return On(kAddDocTag, "AddDoc", std::move(r), [](tagAddDoc& p) { p.result = CtrlAddcompanydoc(p.request); });
}

PostingOperation EnumDocs(std::shared_ptr<tagEnumDocs> r)
{
    return On(kEnumDocsTag, "EnumDocs", std::move(r),
              [](tagEnumDocs& p) { p.result = CtrlEnumcompanydoc(&p.total, p.request); });
}

PostingOperation SubmitDoc(std::shared_ptr<tagSubmitDoc> r)
{
    return On(kSubmitDocTag, "SubmitDoc", std::move(r),
              [](tagSubmitDoc& p) { p.result = ResultFlag(CtrlSubmitcompanydoc(p.request)); });
}

PostingOperation CheckDoc(std::shared_ptr<tagCheckDoc> r)
{
    return On(kCheckDocTag, "CheckDoc", std::move(r),
              [](tagCheckDoc& p) { p.result = ResultFlag(CtrlCheckcompanydoc(p.request)); });
}

PostingOperation EnumDocFlow(std::shared_ptr<tagEnumDocFlow> r)
{
    return On(kEnumDocFlowTag, "EnumDocFlow", std::move(r),
              [](tagEnumDocFlow& p) { p.result = CtrlEnumcompanydocflow(p.request); });
}

PostingOperation DownloadDocFile(std::shared_ptr<tagDocFileTransfer> r)
{
    return On(kDownloadDocFileTag, "DownloadDocFile", std::move(r), [](tagDocFileTransfer& p) {
        if (QIODevice* file = FileIn(p.file, "DownloadDocFile")) {
            // The relay is declared before the call because its Bar() is used during the whole
            // transfer. Without a file neither is reached and status keeps its earlier value.
            ProgressRelay relay(p.progress);
            p.status = CtrlDownloadDocFile(p.resid, kWholeFile, file, relay.Bar());
        }
    });
}

PostingOperation DelDocAttach(std::shared_ptr<tagDelDocAttach> r)
{
    return On(kDelDocAttachTag, "DelDocAttach", std::move(r),
              [](tagDelDocAttach& p) { p.result = ResultFlag(CtrlDeldocattach(p.request)); });
}

PostingOperation DelDocs(std::shared_ptr<tagDelDocs> r)
{
    return On(kDelDocsTag, "DelDocs", std::move(r), [](tagDelDocs& p) {
        // Without a list the request carries no ids, and the service says what that means.
        p.result = ResultFlag(CtrlDelcompanydoc(p.ids ? &*p.ids : nullptr));
    });
}

PostingOperation UpdateDoc(std::shared_ptr<tagUpdateDoc> r)
{
    return On(kUpdateDocTag, "UpdateDoc", std::move(r),
              [](tagUpdateDoc& p) { p.result = ResultFlag(CtrlUpdatecompanydoc(p.request)); });
}

PostingOperation UploadAttachment(std::shared_ptr<tagUploadAttachment> r)
{
    return On(kUploadAttachmentTag, "UploadAttachment", std::move(r), [](tagUploadAttachment& p) {
        // Checked before the announcement, which would make the service expect bytes.
        QIODevice* file = FileIn(p.file, "UploadAttachment");
        if (!file)
            return;
        int code = 0;
        int status = 0;
        // The announcement comes first because its reply names the resource and where to go on: a
        // startpos of 4096 makes the piece call below start from "4096".
        const auto reply = CtrlUploaddocfile(&code, p.request);
        if (reply && code == 0) {
            ProgressRelay relay(p.progress);
            status = CtrlUploadDocFilePiece(reply->resid, QString::number(reply->startpos), file, relay.Bar());
        }
        // This code skipped the transfer above, yet the upload counts as done: status goes from 0
        // to 200, and the reply's resid becomes the result. After any other failed announcement
        // status stays 0 and result is left alone.
        if (code == kUploadAlreadyHeld)
            status = 200;
        if (reply && status == 200)
            p.result = reply->resid;
    });
}

PostingOperation UpdateAndDetach(std::shared_ptr<tagUpdateAndDetach> r)
{
    return On(kUpdateAndDetachTag, "UpdateAndDetach", std::move(r), [](tagUpdateAndDetach& p) {
        p.result = ResultFlag(CtrlUpdatecompanydoc(p.request));
        if (!p.detach)
            return;
        // The removal's outcome is not the operation's: the window words the update's.
        const int updateCode = ThreadMethodResult;
        // The removal is tried even when the update failed.
        CtrlDeldocattach(*p.detach);
        // The removal left its own code behind, so the update's is put back: after an update with
        // 0 and a removal with -5, the thread ends with 0.
        SetMethodResult(updateCode);
    });
}

PostingOperation ViewDocDetail(std::shared_ptr<tagViewDocDetail> r)
{
    return On(kViewDocDetailTag, "ViewDocDetail", std::move(r),
              [](tagViewDocDetail& p) { p.result = CtrlViewdocdetail(p.request); });
}

// The request takes no input, so the record only brings the result back; a null record still keeps
// the request from being sent.
PostingOperation EnumMoneyTypes(std::shared_ptr<tagEnumMoneyTypes> r)
{
    return On(kEnumMoneyTypesTag, "EnumMoneyTypes", std::move(r),
              [](tagEnumMoneyTypes& p) { p.result = CtrlEnummoneytype(); });
}

PostingOperation GetDocTypeInfo(std::shared_ptr<tagGetDocTypeInfo> r)
{
    return On(kGetDocTypeInfoTag, "GetDocTypeInfo", std::move(r),
              [](tagGetDocTypeInfo& p) { p.result = CtrlGetdoctypeinfo(p.request); });
}

}  // namespace ComdocOps
