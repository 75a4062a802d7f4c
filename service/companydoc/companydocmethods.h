#pragma once
#include "records/companydocrecords.h"
#include "service/base/methodof.h"

// Company document methods: document types, currencies, writing, submitting, approving and
// deleting documents, their attachments, and the lists of documents and approval steps.

// "enumdoctype": the company's document types with their form definitions.
class TEnumdoctypeMethod : public TMethodOf<tagSetdoctypeParam> {
public:
    TEnumdoctypeMethod();

protected:
    void Fill(Json::Value& r, const tagSetdoctypeParam& p) override;
    std::unique_ptr<tagSetdoctypeParam> Parse(const Json::Value& v) override;
};

// "getdoctypeinfo": one type's form definition.
class TGetdoctypeinfoMethod : public TMethodOf<tagGetdoctypeinfoParam> {
public:
    TGetdoctypeinfoMethod();

protected:
    void Fill(Json::Value& r, const tagGetdoctypeinfoParam& p) override;
    std::unique_ptr<tagGetdoctypeinfoParam> Parse(const Json::Value& v) override;
};

// "enummoneytype": the currencies of money fields; no request members.
class TEnummoneytypeMethod : public TMethodOf<tagEnummoneytypeParam> {
public:
    TEnummoneytypeMethod();

protected:
    std::unique_ptr<tagEnummoneytypeParam> Parse(const Json::Value& v) override;
};

// "addcompanydoc": writes a new document; the reply names its id.
class TAddcompanydocMethod : public TMethodOf<tagAddcompanydocParam> {
public:
    TAddcompanydocMethod();

protected:
    void Fill(Json::Value& r, const tagAddcompanydocParam& p) override;
    std::unique_ptr<tagAddcompanydocParam> Parse(const Json::Value& v) override;
};

// "updatecompanydoc": changes a document (its attachments go through "deldocattach").
class TUpdatecompanydocMethod : public TMethodOf<tagAddcompanydocParam> {
public:
    TUpdatecompanydocMethod();

protected:
    void Fill(Json::Value& r, const tagAddcompanydocParam& p) override;
};

// "submitcompanydoc": hands a document to an approver.
class TSubmitcompanydocMethod : public TMethodOf<tagSubmitcompanydocParam> {
public:
    TSubmitcompanydocMethod();

protected:
    void Fill(Json::Value& r, const tagSubmitcompanydocParam& p) override;
};

// "checkcompanydoc": an approver approves (and may pass it on) or returns a document.
class TCheckcompanydocMethod : public TMethodOf<tagCheckcompanydocParam> {
public:
    TCheckcompanydocMethod();

protected:
    void Fill(Json::Value& r, const tagCheckcompanydocParam& p) override;
};

// "delcompanydoc": Params is the list of document ids; none posts an empty body.
class TDelcompanydocMethod : public TMethodOf<QStringList> {
public:
    TDelcompanydocMethod();

protected:
    void Fill(Json::Value& r, const QStringList& docids) override;
};

// "deldocattach": removes attachments from a document.
class TDeldocattachMethod : public TMethodOf<tagDeldocattachParam> {
public:
    TDeldocattachMethod();

protected:
    void Fill(Json::Value& r, const tagDeldocattachParam& p) override;
};

// "uploaddocfile": announces an attachment; 0 means post the bytes from startpos under
// resid, 203 that the service already holds the file.
class TUploaddocfileMethod : public TMethodOf<tagUploaddocfileParam> {
public:
    TUploaddocfileMethod();

protected:
    void Fill(Json::Value& r, const tagUploaddocfileParam& p) override;
    std::unique_ptr<tagUploaddocfileParam> Parse(const Json::Value& v) override;
};

// "enumcompanydoc": a page of documents; GetTotalCount gives the total.
class TEnumcompanydocMethod : public TMethodOf<tagEnumcompanydocParam, tagEnumcompanydocResults> {
public:
    TEnumcompanydocMethod();

protected:
    void Fill(Json::Value& r, const tagEnumcompanydocParam& p) override;
    std::unique_ptr<tagEnumcompanydocResults> Parse(const Json::Value& v) override;
};

// "enumcompanydocflow": a page of a document's approval steps.
class TEnumcompanydocflowMethod : public TMethodOf<tagEnumcompanydocflowParam, tagEnumcompanydocflowResults> {
public:
    TEnumcompanydocflowMethod();

protected:
    void Fill(Json::Value& r, const tagEnumcompanydocflowParam& p) override;
    std::unique_ptr<tagEnumcompanydocflowResults> Parse(const Json::Value& v) override;
};

// "viewdocdetail": one document in full (docid and companyid of the record are sent).
class TViewdocdetailMethod : public TMethodOf<tagAddcompanydocParam, tagEnumcompanydocResults> {
public:
    TViewdocdetailMethod();

protected:
    void Fill(Json::Value& r, const tagAddcompanydocParam& p) override;
    std::unique_ptr<tagEnumcompanydocResults> Parse(const Json::Value& v) override;
};
