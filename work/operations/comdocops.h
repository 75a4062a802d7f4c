#pragma once
#include "work/operations/operationthread.h"
#include "work/operations/threadpparam.h"

#include <memory>

// The operations of the company document flow (types, documents, approval, attachments and
// their transfers). Each makes the thread a window runs behind its wait box; the thread runs
// the named calls on a pooled worker, writes the outcome into the shared tagThreadPParam and
// reports with its record (PostResult): 1034, wParam the record's address, the payload a share
// of it. It reports also when a call failed or threw and when the record lacks its input, so a
// wait box never waits out its time-out for nothing.
//
// Lifetime: the window keeps the thread and drops it after its wait box has returned. A running
// thread holds a share of itself, so a window that gives up early (a timed-out box) only
// abandons it: it ends on its own and the last share frees it, with its share of the record.
namespace ComdocOps {

// How often MyCompanyDocDetail asks for the user's companies before it gives up.
inline constexpr int kCompanyTries = 3;

// The document types of company `text` (second ThreadPList<tagSetdoctypeParam>).
PostingOperation EnumDocTypes(std::shared_ptr<tagThreadPParam> r);
// A new document (request tagAddcompanydocParam); text the new document's id.
PostingOperation AddDoc(std::shared_ptr<tagThreadPParam> r);
// One page of documents (request tagEnumcompanydocParam); second the list, result the total.
PostingOperation EnumDocs(std::shared_ptr<tagThreadPParam> r);
// Submits a document to an approver (request tagSubmitcompanydocParam; result 1/0).
PostingOperation SubmitDoc(std::shared_ptr<tagThreadPParam> r);
// Approves or refuses a document (request tagCheckcompanydocParam; result 1/0).
PostingOperation CheckDoc(std::shared_ptr<tagThreadPParam> r);
// The approval steps of a document (request tagEnumcompanydocflowParam; second the list).
PostingOperation EnumDocFlow(std::shared_ptr<tagThreadPParam> r);
// Announces a document file (request tagUploaddocfileParam); second the reply, uploadCode its
// code.
PostingOperation UploadDocFile(std::shared_ptr<tagThreadPParam> r);
// Sends file (request ThreadPStream) whole as resource `text`; result the HTTP status.
PostingOperation UploadDocFilePiece(std::shared_ptr<tagThreadPParam> r);
// Downloads resource `text` into file (request ThreadPStream), moving `progress`; result the
// HTTP status.
PostingOperation DownloadDocFile(std::shared_ptr<tagThreadPParam> r);
// Removes attachments from a document (request tagDeldocattachParam; result 1/0).
PostingOperation DelDocAttach(std::shared_ptr<tagThreadPParam> r);
// Deletes documents (request a QStringList of ids, or none; result 1/0).
PostingOperation DelDocs(std::shared_ptr<tagThreadPParam> r);
// Saves a changed document (request tagAddcompanydocParam; result 1/0).
PostingOperation UpdateDoc(std::shared_ptr<tagThreadPParam> r);
// Announces an attachment (request tagUploaddocfileParam) and sends the bytes the service lacks
// from file (second ThreadPStream), moving `progress`; text the resource id (empty: failed).
PostingOperation UploadAttachment(std::shared_ptr<tagThreadPParam> r);
// Saves a changed document (request tagAddcompanydocParam; result 1/0 of the update), then
// removes the attachments of second (tagDeldocattachParam) when given.
PostingOperation UpdateAndDetach(std::shared_ptr<tagThreadPParam> r);
// A document's detail (request tagAddcompanydocParam; second the document).
PostingOperation ViewDocDetail(std::shared_ptr<tagThreadPParam> r);
// A document's detail within the user's company (the last one listed, asked up to
// kCompanyTries times): request.companyid is set to it, and second carries its id and name.
PostingOperation MyCompanyDocDetail(std::shared_ptr<tagThreadPParam> r);
// The currencies (second ThreadPList<tagEnummoneytypeParam>).
PostingOperation EnumMoneyTypes(std::shared_ptr<tagThreadPParam> r);
// A document type's form definition (request tagGetdoctypeinfoParam); text the definition.
PostingOperation GetDocTypeInfo(std::shared_ptr<tagThreadPParam> r);

}  // namespace ComdocOps
