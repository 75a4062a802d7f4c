#pragma once
#include "records/companydocrecords.h"
#include "work/facades/facadelist.h"
#include "work/threads/progressrelay.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The records of the document operations (ComdocOps). A window fills the inputs of its
// operation's record and hands the thread a share of it; the thread writes the outputs and
// reports with the record (1034, wParam its address, the payload a share of it); the window
// reads the outputs only after the report. Everything the thread stores here belongs to the
// record. Each operation has its own, so reading another operation's result does not compile.

// A file the document thread reads from or writes into. The window opens it and keeps a
// share; the record keeps another, so a thread that outlives its wait box never touches a
// closed or freed file.
using DocStream = std::shared_ptr<QIODevice>;

// The record of an operation that calls one service method: the method's own request record
// (in) and what the operation found (out). A list is nullopt and a record null when the call
// gave nothing, so an empty list is told apart from a failed one.
template <class Request, class Result>
struct tagDocMethodOp {
    Request request;  // in
    Result result{};  // out
};

// AddDoc: the new document's id, empty when none was made.
using tagAddDoc = tagDocMethodOp<tagAddcompanydocParam, QString>;
// SubmitDoc, CheckDoc, DelDocAttach, UpdateDoc: the success flag 1/0.
using tagSubmitDoc = tagDocMethodOp<tagSubmitcompanydocParam, int>;
using tagCheckDoc = tagDocMethodOp<tagCheckcompanydocParam, int>;
using tagDelDocAttach = tagDocMethodOp<tagDeldocattachParam, int>;
using tagUpdateDoc = tagDocMethodOp<tagAddcompanydocParam, int>;
// EnumDocFlow: the approval steps.
using tagEnumDocFlow = tagDocMethodOp<tagEnumcompanydocflowParam, FacadeList<tagEnumcompanydocflowResults>>;
// ViewDocDetail: one document.
using tagViewDocDetail = tagDocMethodOp<tagAddcompanydocParam, std::unique_ptr<tagEnumcompanydocResults>>;
// GetDocTypeInfo: the type's form definition.
using tagGetDocTypeInfo = tagDocMethodOp<tagGetdoctypeinfoParam, QString>;

// EnumDocTypes: the document types of a company.
struct tagEnumDocTypes {
    QString companyId;                      // in
    FacadeList<tagSetdoctypeParam> result;  // out
};

// EnumDocs: one page of documents and the service's total.
struct tagEnumDocs {
    tagEnumcompanydocParam request;               // in
    FacadeList<tagEnumcompanydocResults> result;  // out
    int total = 0;                                // out
};

// DownloadDocFile: a whole file fetched from resource resid.
struct tagDocFileTransfer {
    QString resid;              // in
    DocStream file;             // in
    TransferProgress progress;  // in: moved by the download; may be empty
    int status = 0;             // out: the HTTP status
};

// DelDocs: the documents to delete; without a list the request carries no ids.
struct tagDelDocs {
    std::optional<QStringList> ids;  // in
    int result = 0;                  // out: success flag 1/0
};

// UploadAttachment: an attachment announced and its bytes sent.
struct tagUploadAttachment {
    tagUploaddocfileParam request;  // in
    DocStream file;                 // in
    TransferProgress progress;      // in: moved by the transfer; may be empty
    QString result;                 // out: the resource id, empty when the upload failed
};

// UpdateAndDetach: a changed document saved, then attachments removed when given.
struct tagUpdateAndDetach {
    tagAddcompanydocParam request;               // in
    std::optional<tagDeldocattachParam> detach;  // in
    int result = 0;                              // out: the update's success flag 1/0
};

// EnumMoneyTypes: the currencies.
struct tagEnumMoneyTypes {
    FacadeList<tagEnummoneytypeParam> result;  // out
};
