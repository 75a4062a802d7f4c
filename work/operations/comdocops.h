#pragma once
#include "work/operations/comdocopsrecords.h"
#include "work/operations/operationthread.h"

#include <memory>

// The operations of the company document flow (types, documents, approval, attachments and
// their transfers). Each makes the thread a window runs behind its wait box; the thread runs
// the named calls on a pooled worker, writes the outcome into the operation's shared record
// (comdocopsrecords.h) and reports with its record (PostResult): 1034, wParam the record's address, the payload a share
// of it. It reports also when a call failed or threw and when the record lacks its input, so a
// wait box never waits out its time-out for nothing.
//
// Lifetime: the window keeps the thread and drops it after its wait box has returned. A running
// thread holds a share of itself, so a window that gives up early (a timed-out box) only
// abandons it: it ends on its own and the last share frees it, with its share of the record.
namespace ComdocOps {

// The document types of a company.
PostingOperation EnumDocTypes(std::shared_ptr<tagEnumDocTypes> r);
// A new document; result the new document's id.
PostingOperation AddDoc(std::shared_ptr<tagAddDoc> r);
// One page of documents and the total.
PostingOperation EnumDocs(std::shared_ptr<tagEnumDocs> r);
// Submits a document to an approver.
PostingOperation SubmitDoc(std::shared_ptr<tagSubmitDoc> r);
// Approves or refuses a document.
PostingOperation CheckDoc(std::shared_ptr<tagCheckDoc> r);
// The approval steps of a document.
PostingOperation EnumDocFlow(std::shared_ptr<tagEnumDocFlow> r);
// Downloads resource resid into the file, moving `progress`.
PostingOperation DownloadDocFile(std::shared_ptr<tagDocFileTransfer> r);
// Removes attachments from a document.
PostingOperation DelDocAttach(std::shared_ptr<tagDelDocAttach> r);
// Deletes documents.
PostingOperation DelDocs(std::shared_ptr<tagDelDocs> r);
// Saves a changed document.
PostingOperation UpdateDoc(std::shared_ptr<tagUpdateDoc> r);
// Announces an attachment and sends the bytes the service lacks from the file, moving
// `progress`; result the resource id (empty: failed).
PostingOperation UploadAttachment(std::shared_ptr<tagUploadAttachment> r);
// Saves a changed document (result 1/0 of the update), then removes the attachments of
// `detach` when given. The document flow's own one-step form: the document window now saves
// and removes in two operations (UpdateDoc, DelDocAttach), so only tests make this one.
PostingOperation UpdateAndDetach(std::shared_ptr<tagUpdateAndDetach> r);
// A document's detail.
PostingOperation ViewDocDetail(std::shared_ptr<tagViewDocDetail> r);
// The currencies.
PostingOperation EnumMoneyTypes(std::shared_ptr<tagEnumMoneyTypes> r);
// A document type's form definition.
PostingOperation GetDocTypeInfo(std::shared_ptr<tagGetDocTypeInfo> r);

}  // namespace ComdocOps
