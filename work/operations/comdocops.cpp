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
    kEnumDocTypesTag = 0,
    kAddDocTag = 1,
    kEnumDocsTag = 2,
    kSubmitDocTag = 3,
    kCheckDocTag = 4,
    kEnumDocFlowTag = 5,
    kUploadDocFileTag = 6,
    kUploadDocFilePieceTag = 7,
    kDownloadDocFileTag = 8,
    kDelDocAttachTag = 9,
    kDelDocsTag = 10,
    kUpdateDocTag = 11,
    kUploadAttachmentTag = 12,
    kUpdateAndDetachTag = 13,
    kViewDocDetailTag = 14,
    kMyCompanyDocDetailTag = 15,
    kEnumMoneyTypesTag = 16,
    kGetDocTypeInfoTag = 17,
};

// The operation's input of kind T, or null (logged): the window filled the record for
// another operation.
template <class T>
T* Input(tagThreadPParam::Request& request, const char* name)
{
    T* input = std::get_if<T>(&request);
    if (!input)
        WriteLog(
            QStringLiteral("document operation %1: the record holds no input of its kind").arg(QLatin1String(name)));
    return input;
}

// The file the record holds for the operation, or null (logged).
QIODevice* FileIn(const ThreadPStream* stream, const char* name)
{
    if (!stream || !*stream) {
        WriteLog(QStringLiteral("document operation %1: the record holds no file").arg(QLatin1String(name)));
        return nullptr;
    }
    return stream->get();
}

// What a facade found, as the record keeps it: nothing when it gave nothing.
template <class T>
tagThreadPParam::Second Found(FacadeList<T> list)
{
    if (!list)
        return std::monostate{};
    return std::move(*list);
}

template <class T>
tagThreadPParam::Second Found(std::unique_ptr<T> item)
{
    if (!item)
        return std::monostate{};
    return item;
}

const QString kWholeFile = QStringLiteral("0");

// The thread of operation `name`: `run` on the record, then the report with the record.
template <class Run>
PostingOperation On(ReportTag tag, const char* name, std::shared_ptr<tagThreadPParam> record, Run run)
{
    return std::make_shared<TPostingOperationThread>(tag, record, [name, record, run] {
        if (!record) {
            WriteLog(QStringLiteral("document operation %1 has no record").arg(QLatin1String(name)));
            return;
        }
        try {
            run(*record);
        } catch (const std::exception& e) {
            WriteLog(QStringLiteral("document operation %1 failed: %2")
                         .arg(QLatin1String(name), QString::fromLocal8Bit(e.what())));
        }
    });
}

// The same for an operation that reads a request of kind Q from the record.
template <class Q, class Run>
PostingOperation OnRequest(ReportTag tag, const char* name, std::shared_ptr<tagThreadPParam> record, Run run)
{
    return On(tag, name, std::move(record), [name, run](tagThreadPParam& r) {
        if (auto* q = Input<Q>(r.request, name))
            run(r, *q);
    });
}

}  // namespace

PostingOperation EnumDocTypes(std::shared_ptr<tagThreadPParam> r)
{
    return On(kEnumDocTypesTag, "EnumDocTypes", std::move(r),
              [](tagThreadPParam& p) { p.second = Found(CtrlEnumdoctype(p.text)); });
}

PostingOperation AddDoc(std::shared_ptr<tagThreadPParam> r)
{
    return OnRequest<tagAddcompanydocParam>(
        kAddDocTag, "AddDoc", std::move(r),
        [](tagThreadPParam& p, tagAddcompanydocParam& q) { p.text = CtrlAddcompanydoc(q); });
}

PostingOperation EnumDocs(std::shared_ptr<tagThreadPParam> r)
{
    return OnRequest<tagEnumcompanydocParam>(
        kEnumDocsTag, "EnumDocs", std::move(r),
        [](tagThreadPParam& p, tagEnumcompanydocParam& q) { p.second = Found(CtrlEnumcompanydoc(&p.result, q)); });
}

PostingOperation SubmitDoc(std::shared_ptr<tagThreadPParam> r)
{
    return OnRequest<tagSubmitcompanydocParam>(
        kSubmitDocTag, "SubmitDoc", std::move(r),
        [](tagThreadPParam& p, tagSubmitcompanydocParam& q) { p.result = ResultFlag(CtrlSubmitcompanydoc(q)); });
}

PostingOperation CheckDoc(std::shared_ptr<tagThreadPParam> r)
{
    return OnRequest<tagCheckcompanydocParam>(
        kCheckDocTag, "CheckDoc", std::move(r),
        [](tagThreadPParam& p, tagCheckcompanydocParam& q) { p.result = ResultFlag(CtrlCheckcompanydoc(q)); });
}

PostingOperation EnumDocFlow(std::shared_ptr<tagThreadPParam> r)
{
    return OnRequest<tagEnumcompanydocflowParam>(
        kEnumDocFlowTag, "EnumDocFlow", std::move(r),
        [](tagThreadPParam& p, tagEnumcompanydocflowParam& q) { p.second = Found(CtrlEnumcompanydocflow(q)); });
}

PostingOperation UploadDocFile(std::shared_ptr<tagThreadPParam> r)
{
    return OnRequest<tagUploaddocfileParam>(kUploadDocFileTag, "UploadDocFile", std::move(r),
                                            [](tagThreadPParam& p, tagUploaddocfileParam& q) {
                                                int code = 0;
                                                p.second = Found(CtrlUploaddocfile(&code, q));
                                                p.uploadCode = code;
                                            });
}

PostingOperation UploadDocFilePiece(std::shared_ptr<tagThreadPParam> r)
{
    return On(kUploadDocFilePieceTag, "UploadDocFilePiece", std::move(r), [](tagThreadPParam& p) {
        if (QIODevice* file = FileIn(std::get_if<ThreadPStream>(&p.request), "UploadDocFilePiece"))
            p.result = CtrlUploadDocFilePiece(p.text, kWholeFile, file, nullptr);
    });
}

PostingOperation DownloadDocFile(std::shared_ptr<tagThreadPParam> r)
{
    return On(kDownloadDocFileTag, "DownloadDocFile", std::move(r), [](tagThreadPParam& p) {
        if (QIODevice* file = FileIn(std::get_if<ThreadPStream>(&p.request), "DownloadDocFile")) {
            ProgressRelay relay(p.progress);
            p.result = CtrlDownloadDocFile(p.text, kWholeFile, file, relay.Bar());
        }
    });
}

PostingOperation DelDocAttach(std::shared_ptr<tagThreadPParam> r)
{
    return OnRequest<tagDeldocattachParam>(
        kDelDocAttachTag, "DelDocAttach", std::move(r),
        [](tagThreadPParam& p, tagDeldocattachParam& q) { p.result = ResultFlag(CtrlDeldocattach(q)); });
}

PostingOperation DelDocs(std::shared_ptr<tagThreadPParam> r)
{
    return On(kDelDocsTag, "DelDocs", std::move(r), [](tagThreadPParam& p) {
        // Without a list the request carries no ids, and the service says what that means.
        p.result = ResultFlag(CtrlDelcompanydoc(std::get_if<QStringList>(&p.request)));
    });
}

PostingOperation UpdateDoc(std::shared_ptr<tagThreadPParam> r)
{
    return OnRequest<tagAddcompanydocParam>(
        kUpdateDocTag, "UpdateDoc", std::move(r),
        [](tagThreadPParam& p, tagAddcompanydocParam& q) { p.result = ResultFlag(CtrlUpdatecompanydoc(q)); });
}

PostingOperation UploadAttachment(std::shared_ptr<tagThreadPParam> r)
{
    return On(kUploadAttachmentTag, "UploadAttachment", std::move(r), [](tagThreadPParam& p) {
        const auto* request = Input<tagUploaddocfileParam>(p.request, "UploadAttachment");
        QIODevice* file = FileIn(std::get_if<ThreadPStream>(&p.second), "UploadAttachment");
        // Checked before the announcement, which would make the service expect bytes.
        if (!request || !file)
            return;
        int code = 0;
        int status = 0;
        const auto reply = CtrlUploaddocfile(&code, *request);
        if (reply && code == 0) {
            ProgressRelay relay(p.progress);
            status = CtrlUploadDocFilePiece(reply->resid, QString::number(reply->startpos), file, relay.Bar());
        }
        if (code == kUploadAlreadyHeld)
            status = 200;
        if (reply && status == 200)
            p.text = reply->resid;
    });
}

PostingOperation UpdateAndDetach(std::shared_ptr<tagThreadPParam> r)
{
    return OnRequest<tagAddcompanydocParam>(kUpdateAndDetachTag, "UpdateAndDetach", std::move(r),
                                            [](tagThreadPParam& p, tagAddcompanydocParam& q) {
                                                p.result = ResultFlag(CtrlUpdatecompanydoc(q));
                                                const auto* detach = std::get_if<tagDeldocattachParam>(&p.second);
                                                if (!detach)
                                                    return;
                                                // The removal's outcome is not the operation's: the
                                                // window words the update's.
                                                const int updateCode = ThreadMethodResult;
                                                CtrlDeldocattach(*detach);
                                                SetMethodResult(updateCode);
                                            });
}

PostingOperation ViewDocDetail(std::shared_ptr<tagThreadPParam> r)
{
    return OnRequest<tagAddcompanydocParam>(
        kViewDocDetailTag, "ViewDocDetail", std::move(r),
        [](tagThreadPParam& p, tagAddcompanydocParam& q) { p.second = Found(CtrlViewdocdetail(q)); });
}

PostingOperation MyCompanyDocDetail(std::shared_ptr<tagThreadPParam> r)
{
    return OnRequest<tagAddcompanydocParam>(kMyCompanyDocDetailTag, "MyCompanyDocDetail", std::move(r),
                                            [](tagThreadPParam& p, tagAddcompanydocParam& q) {
                                                FacadeList<tagEnumMyCompanyParam> companies;
                                                for (int i = 0; i < kCompanyTries && !companies; ++i)
                                                    companies = CtrlEnumMyCompany();
                                                if (!companies || companies->empty())
                                                    return;
                                                const tagEnumMyCompanyParam& company = *companies->back();
                                                q.companyid = company.companyid;
                                                auto detail = CtrlViewdocdetail(q);
                                                if (detail) {
                                                    detail->companyid = company.companyid;
                                                    detail->companyname = company.name;
                                                }
                                                p.second = Found(std::move(detail));
                                            });
}

PostingOperation EnumMoneyTypes(std::shared_ptr<tagThreadPParam> r)
{
    return On(kEnumMoneyTypesTag, "EnumMoneyTypes", std::move(r),
              [](tagThreadPParam& p) { p.second = Found(CtrlEnummoneytype()); });
}

PostingOperation GetDocTypeInfo(std::shared_ptr<tagThreadPParam> r)
{
    return OnRequest<tagGetdoctypeinfoParam>(
        kGetDocTypeInfoTag, "GetDocTypeInfo", std::move(r),
        [](tagThreadPParam& p, tagGetdoctypeinfoParam& q) { p.text = CtrlGetdoctypeinfo(q); });
}

}  // namespace ComdocOps
