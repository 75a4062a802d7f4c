#pragma once
#include "records/chatrecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Records of the company document methods.

// What an action of the document details did to its document, told to the details' host.
enum class DocumentAction {
    Deleted,
    Submitted,
    Rejected,
    Passed,
    ModifiedAndSubmitted,
    ModifiedOnly,
    // The answer to a change was cut: the service may or may not have made it.
    OutcomeUnknown,
};

// A document's `status` as the service gives it. An approval step's `status` uses the values
// 1 to 3 for the step: waiting for its approver, passed, returned.
enum ComdocStatus : int {
    kComdocNotSubmitted = 0,
    kComdocUnderApproval = 1,
    kComdocApproved = 2,
    kComdocReturned = 3,
};

// A document's `self`: the user's part in it.
enum ComdocRole : int {
    kComdocApprover = 0,
    kComdocInitiator = 1,
};

// One document type; request record and item of "enumdoctype".
struct tagSetdoctypeParam {
    QString name;
    QString tempdata;  // the form definition as JSON text
    int doctype = 0;
    QString companyid;
};

// Request record and reply item of "getdoctypeinfo".
struct tagGetdoctypeinfoParam {
    QString companyid;
    int doctype = 0;
    int flag = 0;
    QString name;
    QString tempdata;
};

// One currency of the money fields; item of "enummoneytype".
struct tagEnummoneytypeParam {
    QString code;
    QString name;
};

// One document as written: "addcompanydoc" (request and reply), "updatecompanydoc" and
// "viewdocdetail" (request).
struct tagAddcompanydocParam {
    QString companyid;
    QString title;
    int doctype = 0;
    QString remark;
    QString data;                         // the filled form's values as JSON text
    std::optional<QStringList> attaches;  // attachment resource ids; unset sends none
    QString docid;
};

struct tagSubmitcompanydocParam {
    QString companyid;
    QString docid;
    QString checkcardid;  // the chosen approver's card
};

// An approver's decision: flag 1 approve, 0 return.
struct tagCheckcompanydocParam {
    int flag = 0;
    QString companyid;
    QString docid;
    QString remark;
    QString nextcheckcardid;  // "" ends the approval
};

struct tagDeldocattachParam {
    std::optional<QStringList> attaches;
    QString docid;
};

// Announcement of one attachment file. The start position is 64-bit: attachments may be
// larger than 2 GiB.
struct tagUploaddocfileParam {
    QString docid;
    QString filename;
    QString checkstr;
    QString checkdata1;
    QString checkdata2;
    QString resid;
    std::int64_t startpos = 0;
    QString linkcode;
};

// Request record of "enumcompanydoc". flag 1: documents the user started, 2: those the
// user is asked to approve. The times are sent only when greater than 0.
struct tagEnumcompanydocParam {
    QString companyid;
    int flag = 0;
    int doctype = 0;
    int statuses = 0;
    std::int64_t starttime = 0;
    std::int64_t endtime = 0;
    int pageno = 0;
    int countperpage = 0;
};

// Request record of "enumcompanydocflow".
struct tagEnumcompanydocflowParam {
    QString companyid;
    QString docid;
    int pageno = 0;
    int countperpage = 0;
};

// One approval step; item of "enumcompanydocflow".
struct tagEnumcompanydocflowResults {
    std::int64_t endtime = 0;
    QString check101;
    QString checkcardid;
    QString docid;
    QString remark;
    std::int64_t starttime = 0;
    int status = 0;
};

// One document as listed; item of "enumcompanydoc" and "viewdocdetail".
struct tagEnumcompanydocResults {
    QString docid;
    int doctype = 0;
    QString doctypename;
    QString remark;
    int self = kComdocApprover;        // ComdocRole
    int status = kComdocNotSubmitted;  // ComdocStatus
    QString title;
    QString upload101;
    QString uploadcardid;
    std::int64_t uploaddate = 0;
    QList<tagChatAttachment> attachfiles;       // empty when the reply had none
    QList<tagEnumcompanydocflowResults> flows;  // kept by the details page
    QString companyid;                          // the request's company
    QString companyname;                        // filled by the caller
    QString data;                               // the form's values as JSON text
    QString fieldlist;                          // the type's form definition, kept by the details page
};
