/*
 * Carries out one numbered document operation on a shared record, then posts the result even when
 * the operation failed. Execute fetches the record and hands it to Perform, whose switch picks the
 * facade call. Input and FileIn take typed input out of the record's variants, while Found and
 * ResultFlag turn a facade's answer into what the record keeps. The variant second is output for
 * some operations but input for UploadAttachment and OpUpdateAndDetach, so the window must fill it
 * to suit the operation number.
 */
#include "work/threads/comdocthread.h"
#include "work/threads/resultflag.h"

#include "core/base/globals.h"
#include "core/base/log.h"
#include "work/facades/company.h"
#include "work/facades/templatedoc.h"
#include "work/facades/transfer.h"
#include "work/threads/progressrelay.h"

#include <exception>
#include <utility>

namespace {

// The operation's input of kind T, or null (logged): the window filled the record for
// another operation.
template <class T>
T* Input(tagThreadPParam::Request& request, int op)
{
    // The pointer leads into the record itself, so a change made through it, as in
    // MyCompanyDocDetail, stays visible to the window.
    T* input = std::get_if<T>(&request);
    if (!input)
        WriteLog(QStringLiteral("document operation %1: the record holds no input of its kind").arg(op));
    return input;
}

// The file the record holds for the operation, or null (logged).
QIODevice* FileIn(const ThreadPStream* stream, int op)
{
    // Two cases end here: the variant holds something other than a stream (null pointer), or it
    // holds a stream that is itself empty.
    if (!stream || !*stream) {
        WriteLog(QStringLiteral("document operation %1: the record holds no file").arg(op));
        return nullptr;
    }
    return stream->get();
}

// What a facade found, as the record keeps it: nothing when it gave nothing.
template <class T>
tagThreadPParam::Second Found(FacadeList<T> list)
{
    // Assigning monostate also clears whatever second held before, so an old value cannot pass for
    // this operation's answer. A list that is present but has no entries is kept as a list, which
    // lets the window tell "no entries" from "no list".
    if (!list)
        return std::monostate{};
    return std::move(*list);
}

// Overload for a single item: the owning pointer goes into the record as it is, whereas a list is
// moved out of its holder first.
template <class T>
tagThreadPParam::Second Found(std::unique_ptr<T> item)
{
    if (!item)
        return std::monostate{};
    return item;
}

const QString kWholeFile = QStringLiteral("0");

}  // namespace

TComdocThread::TComdocThread(WinId replyWindow, int op, std::shared_ptr<tagThreadPParam> record)
{
    SetReplyWindow(replyWindow);
    SetOp(op);
    SetRecord(std::move(record));
}

void TComdocThread::Execute()
{
    const int op = Op();
    if (const auto record = Record<tagThreadPParam>()) {
        // A standard exception is logged and goes no further, so PostResult still runs. Fields
        // written before the throw keep their new values.
        try {
            Perform(*record, op);
        } catch (const std::exception& e) {
            WriteLog(QStringLiteral("document operation %1 failed: %2").arg(op).arg(QString::fromLocal8Bit(e.what())));
        }
    } else {
        WriteLog(QStringLiteral("document operation %1 has no record").arg(op));
    }
    PostResult();
}

// Where an operation's input is missing, its case makes no request and leaves the output fields as
// they were, so the window should set their starting values itself.
void TComdocThread::Perform(tagThreadPParam& r, int op)
{
    switch (op) {
    case OpEnumdoctype: r.second = Found(CtrlEnumdoctype(r.text)); break;
    case OpAddcompanydoc:
        if (auto* q = Input<tagAddcompanydocParam>(r.request, op))
            r.text = CtrlAddcompanydoc(*q);
        break;
    case OpEnumcompanydoc:
        if (auto* q = Input<tagEnumcompanydocParam>(r.request, op))
            r.second = Found(CtrlEnumcompanydoc(&r.result, *q));
        break;
    case OpSubmitcompanydoc:
        if (auto* q = Input<tagSubmitcompanydocParam>(r.request, op))
            r.result = ResultFlag(CtrlSubmitcompanydoc(*q));
        break;
    case OpCheckcompanydoc:
        if (auto* q = Input<tagCheckcompanydocParam>(r.request, op))
            r.result = ResultFlag(CtrlCheckcompanydoc(*q));
        break;
    case OpEnumcompanydocflow:
        if (auto* q = Input<tagEnumcompanydocflowParam>(r.request, op))
            r.second = Found(CtrlEnumcompanydocflow(*q));
        break;
    case OpUploaddocfile:
        if (auto* q = Input<tagUploaddocfileParam>(r.request, op)) {
            int code = 0;
            r.second = Found(CtrlUploaddocfile(&code, *q));
            // Kept apart from the reply, so the code reaches the window even when second ends up
            // as monostate.
            r.uploadCode = code;
        }
        break;
    case OpUploadDocFilePiece:
        // Passes no progress bar, unlike the download below and UploadAttachment.
        if (QIODevice* file = FileIn(std::get_if<ThreadPStream>(&r.request), op))
            r.result = CtrlUploadDocFilePiece(r.text, kWholeFile, file, nullptr);
        break;
    case OpDownloadDocFile:
        if (QIODevice* file = FileIn(std::get_if<ThreadPStream>(&r.request), op)) {
            // The relay must live until the transfer returns, since the call works with its bar.
            ProgressRelay relay(r.progress);
            r.result = CtrlDownloadDocFile(r.text, kWholeFile, file, relay.Bar());
        }
        break;
    case OpDeldocattach:
        if (auto* q = Input<tagDeldocattachParam>(r.request, op))
            r.result = ResultFlag(CtrlDeldocattach(*q));
        break;
    case OpDelcompanydoc:
        // Without a list the request carries no ids, and the service says what that means.
        r.result = ResultFlag(CtrlDelcompanydoc(std::get_if<QStringList>(&r.request)));
        break;
    case OpUpdatecompanydoc:
        if (auto* q = Input<tagAddcompanydocParam>(r.request, op))
            r.result = ResultFlag(CtrlUpdatecompanydoc(*q));
        break;
    case OpUploadAttachment: UploadAttachment(r); break;
    case OpUpdateAndDetach:
        if (auto* q = Input<tagAddcompanydocParam>(r.request, op)) {
            r.result = ResultFlag(CtrlUpdatecompanydoc(*q));
            // Here second is an input: any other alternative in it means there is no attachment to
            // remove, and the operation is a plain update.
            if (const auto* detach = std::get_if<tagDeldocattachParam>(&r.second)) {
                // The removal's outcome is not the operation's: the window words the update's.
                const int updateCode = ThreadMethodResult;
                CtrlDeldocattach(*detach);
                SetMethodResult(updateCode);
            }
        }
        break;
    case OpViewdocdetail:
        if (auto* q = Input<tagAddcompanydocParam>(r.request, op))
            r.second = Found(CtrlViewdocdetail(*q));
        break;
    case OpMyCompanyDocDetail:
        if (auto* q = Input<tagAddcompanydocParam>(r.request, op))
            MyCompanyDocDetail(r, *q);
        break;
    case OpEnummoneytype: r.second = Found(CtrlEnummoneytype()); break;
    case OpGetdoctypeinfo:
        if (auto* q = Input<tagGetdoctypeinfoParam>(r.request, op))
            r.text = CtrlGetdoctypeinfo(*q);
        break;
    default: WriteLog(QStringLiteral("document operation %1 is unknown; reported without a request").arg(op)); break;
    }
}

void TComdocThread::UploadAttachment(tagThreadPParam& r)
{
    // Both inputs are looked up before either is tested, so a record lacking both gets both log
    // lines.
    const auto* request = Input<tagUploaddocfileParam>(r.request, OpUploadAttachment);
    QIODevice* file = FileIn(std::get_if<ThreadPStream>(&r.second), OpUploadAttachment);
    // Checked before the announcement, which would make the service expect bytes.
    if (!request || !file)
        return;
    int code = 0;
    int status = 0;
    const auto reply = CtrlUploaddocfile(&code, *request);
    // Bytes are sent only after a reply with code 0. The transfer starts at the reply's startpos,
    // not at kWholeFile, so the service decides where it begins.
    if (reply && code == 0) {
        ProgressRelay relay(r.progress);
        status = CtrlUploadDocFilePiece(reply->resid, QString::number(reply->startpos), file, relay.Bar());
    }
    // With this code the service needs no bytes and the transfer above was skipped; setting 200
    // makes it count as a completed upload.
    if (code == kUploadAlreadyHeld)
        status = 200;
    // The id is handed out only for a complete upload. Code 0 with a transfer status of 500 leaves
    // r.text untouched, while code 0 with 200 stores the id.
    if (reply && status == 200)
        r.text = reply->resid;
}

void TComdocThread::MyCompanyDocDetail(tagThreadPParam& r, tagAddcompanydocParam& request)
{
    FacadeList<tagEnumMyCompanyParam> companies;
    // Only a missing list is asked for again. An empty list ends the loop at once and is turned
    // away by the next check, which leaves second unchanged.
    for (int i = 0; i < kCompanyTries && !companies; ++i)
        companies = CtrlEnumMyCompany();
    if (!companies || companies->empty())
        return;
    // The last company listed is the one used; back() needs the check for an empty list above.
    const tagEnumMyCompanyParam& company = *companies->back();
    request.companyid = company.companyid;
    auto detail = CtrlViewdocdetail(request);
    // The company's id and name are filled in from the list entry, replacing what the detail held
    // in those fields. A missing detail skips this and is stored as monostate.
    if (detail) {
        detail->companyid = company.companyid;
        detail->companyname = company.name;
    }
    r.second = Found(std::move(detail));
}
