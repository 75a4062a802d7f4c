/*
 * Builds the request bodies and reads the replies for a company's document types, currencies,
 * documents, attachments and approval steps. A constructor hands the base class the method name
 * and, for list methods, the reply member that holds the entries; Fill writes the request from the
 * caller's record, and Parse turns reply JSON into a new record. The ids link the calls:
 * addcompanydoc returns a docid, and the update, submit, check and detail requests send it back.
 * The document list and the single-document view share ReadDocument, which takes the company id
 * from the request because it does not read one from the reply.
 */
#include "service/companydoc/companydocmethods.h"

#include "core/json/jsonparse.h"
#include "core/json/wirejson.h"
#include "service/base/jsonfields.h"
#include "service/base/jsontypedfields.h"

namespace {
// A form definition comes as a JSON string or as the definition itself (an array). The
// workspace parses the text either way, so an array, a null or a missing member is
// carried as its compact JSON text ("null\n" for the last two).
QString FormDefinitionText(const Json::Value& item)
{
    // The pointer is null when the member is missing, so the test for !v has to come before each
    // dereference below.
    const Json::Value* v = JsonMember(item, "tempdata");
    if (v && v->isString())
        return QString::fromStdString(v->asString());
    // A missing member is written as a default Json::Value, which is null, so it takes the same
    // path as an explicit null. An array such as [1,2] is turned back into text, for the workspace
    // to parse like a string reply.
    if (!v || v->isNull() || v->isArray())
        return QString::fromStdString(WriteWireJson(v ? *v : Json::Value()));
    // What remains, such as an object, a number or a boolean, gives an empty string.
    return {};
}

// Every entry is a record, a null one with only the document id; the list stays empty when
// the reply has none.
QList<tagChatAttachment> DocumentAttachments(const Json::Value& doc, const QString& docid)
{
    QList<tagChatAttachment> files;
    if (const Json::Value* list = GetArrayMember(doc, "attachfiles")) {
        for (const Json::Value& f : *list) {
            tagChatAttachment a;
            // The record type is shared with chat, so its chatid field carries the document id
            // here.
            a.chatid = docid;
            // A null entry skips the reads but is still appended, so the list keeps the reply's
            // count and order: [null, {"resid":"7"}] gives two records, and the second has resid
            // "7".
            if (!f.isNull()) {
                a.checkstr = GetText(f, "checkstr");
                a.filename = GetText(f, "filename");
                a.resid = GetText(f, "resid");
                a.size = GetInt64(f, "size");
                a.flag = GetInt(f, "flag");
            }
            files << a;
        }
    }
    return files;
}

// Shared by enumcompanydoc and viewdocdetail, so a field added here reaches both results. The
// caller passes companyid in from its own request.
std::unique_ptr<tagEnumcompanydocResults> ReadDocument(const Json::Value& v, const QString& companyid)
{
    auto r = std::make_unique<tagEnumcompanydocResults>();
    r->companyid = companyid;
    r->docid = GetText(v, "docid", ReplyKey::Required);
    r->doctype = GetInt(v, "doctype");
    r->doctypename = GetText(v, "doctypename");
    r->remark = GetText(v, "remark");
    r->self = GetInt(v, "self");
    r->status = GetInt(v, "status");
    r->title = GetText(v, "title");
    r->uploadcardid = GetText(v, "uploadcardid");
    r->upload101 = GetText(v, "upload101");
    r->uploaddate = GetInt64(v, "uploaddate");
    // Must follow the read of docid above, since that value is copied into each attachment record.
    r->attachfiles = DocumentAttachments(v, r->docid);
    r->data = GetStringOnly(v, "data");
    return r;
}
}  // namespace

TEnumdoctypeMethod::TEnumdoctypeMethod() : TMethodOf(QStringLiteral("enumdoctype"), QStringLiteral("doctypes"))
{}

void TEnumdoctypeMethod::Fill(Json::Value& r, const tagSetdoctypeParam& p)
{
    // An empty company id is left out of the body, while getdoctypeinfo puts its companyid without
    // that check.
    PutIfNotEmpty(r, "companyid", p.companyid);
    // A constant, not a value taken from the caller's record.
    Put(r, "flag", 1);
}

std::unique_ptr<tagSetdoctypeParam> TEnumdoctypeMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagSetdoctypeParam>();
    r->name = GetText(v, "name");
    r->doctype = GetInt(v, "doctype", ReplyKey::Required);
    // The definition may arrive as text or as an array here, hence the helper; getdoctypeinfo
    // reads its tempdata with plain GetText.
    r->tempdata = FormDefinitionText(v);
    return r;
}

TGetdoctypeinfoMethod::TGetdoctypeinfoMethod() : TMethodOf(QStringLiteral("getdoctypeinfo"), QString())
{}

void TGetdoctypeinfoMethod::Fill(Json::Value& r, const tagGetdoctypeinfoParam& p)
{
    Put(r, "companyid", p.companyid);
    Put(r, "doctype", p.doctype);
    Put(r, "flag", p.flag);
}

std::unique_ptr<tagGetdoctypeinfoParam> TGetdoctypeinfoMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagGetdoctypeinfoParam>();
    r->name = GetText(v, "name");
    r->tempdata = GetText(v, "tempdata");
    r->doctype = GetInt(v, "doctype");
    return r;
}

TEnummoneytypeMethod::TEnummoneytypeMethod() : TMethodOf(QStringLiteral("enummoneytype"), QStringLiteral("moneytypes"))
{}

// There is no Fill override, as the request has no members of its own. The code identifies a
// currency and is marked required; the name is not.
std::unique_ptr<tagEnummoneytypeParam> TEnummoneytypeMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagEnummoneytypeParam>();
    r->name = GetStringOnly(v, "name");
    r->code = GetStringOnly(v, "code", ReplyKey::Required);
    return r;
}

TAddcompanydocMethod::TAddcompanydocMethod() : TMethodOf(QStringLiteral("addcompanydoc"), QString())
{
    // Goes together with ReplyKey::Created in Parse: this call makes one new object, whose id
    // comes back in the reply.
    MakesOne = true;
}

void TAddcompanydocMethod::Fill(Json::Value& r, const tagAddcompanydocParam& p)
{
    Put(r, "companyid", p.companyid);
    Put(r, "title", p.title);
    Put(r, "doctype", p.doctype);
    Put(r, "remark", p.remark);
    Put(r, "data", p.data);
    // Attachments can be named when the document is created; the body of updatecompanydoc has no
    // such member.
    PutArrayIfGiven(r, "attaches", p.attaches);
}

// Fills docid alone. The title, data and other fields of the returned record keep their defaults,
// so a caller that needs them must use the record it sent.
std::unique_ptr<tagAddcompanydocParam> TAddcompanydocMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagAddcompanydocParam>();
    r->docid = GetText(v, "docid", ReplyKey::Created);
    return r;
}

TUpdatecompanydocMethod::TUpdatecompanydocMethod() : TMethodOf(QStringLiteral("updatecompanydoc"), QString())
{}

// Takes the same record as addcompanydoc, plus the docid that selects the document. Values in the
// record's attaches have no effect on this request.
void TUpdatecompanydocMethod::Fill(Json::Value& r, const tagAddcompanydocParam& p)
{
    Put(r, "companyid", p.companyid);
    Put(r, "docid", p.docid);
    Put(r, "title", p.title);
    Put(r, "doctype", p.doctype);
    Put(r, "remark", p.remark);
    Put(r, "data", p.data);
}

TSubmitcompanydocMethod::TSubmitcompanydocMethod() : TMethodOf(QStringLiteral("submitcompanydoc"), QString())
{}

void TSubmitcompanydocMethod::Fill(Json::Value& r, const tagSubmitcompanydocParam& p)
{
    Put(r, "companyid", p.companyid);
    Put(r, "docid", p.docid);
    Put(r, "checkcardid", p.checkcardid);
}

TCheckcompanydocMethod::TCheckcompanydocMethod() : TMethodOf(QStringLiteral("checkcompanydoc"), QString())
{}

void TCheckcompanydocMethod::Fill(Json::Value& r, const tagCheckcompanydocParam& p)
{
    Put(r, "companyid", p.companyid);
    Put(r, "docid", p.docid);
    Put(r, "remark", p.remark);
    Put(r, "flag", p.flag);
    // Sent without looking at flag, so the caller must set both to agree with each other.
    Put(r, "nextcheckcardid", p.nextcheckcardid);
}

TDelcompanydocMethod::TDelcompanydocMethod() : TMethodOf(QStringLiteral("delcompanydoc"), QString())
{}

// The parameter is the id list itself, with no record around it, so no company id goes with the
// request.
void TDelcompanydocMethod::Fill(Json::Value& r, const QStringList& docids)
{
    PutArray(r, "docids", docids);
}

TDeldocattachMethod::TDeldocattachMethod() : TMethodOf(QStringLiteral("deldocattach"), QString())
{}

void TDeldocattachMethod::Fill(Json::Value& r, const tagDeldocattachParam& p)
{
    Put(r, "docid", p.docid);
    PutArrayIfGiven(r, "attaches", p.attaches);
}

TUploaddocfileMethod::TUploaddocfileMethod() : TMethodOf(QStringLiteral("uploaddocfile"), QString())
{}

void TUploaddocfileMethod::Fill(Json::Value& r, const tagUploaddocfileParam& p)
{
    Put(r, "filename", p.filename);
    Put(r, "checkstr", p.checkstr);
    Put(r, "checkdata1", p.checkdata1);
    Put(r, "checkdata2", p.checkdata2);
    // Left out when empty, which lets a file be announced without naming a document.
    PutIfNotEmpty(r, "docid", p.docid);
}

std::unique_ptr<tagUploaddocfileParam> TUploaddocfileMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagUploaddocfileParam>();
    r->resid = GetText(v, "resid", ReplyKey::Required);
    // A 64-bit byte offset into the file: with startpos 4096, posting begins at byte 4096 and the
    // bytes before it are not sent.
    r->startpos = GetInt64(v, "startpos");
    r->linkcode = GetText(v, "linkcode");
    return r;
}

TEnumcompanydocMethod::TEnumcompanydocMethod() : TMethodOf(QStringLiteral("enumcompanydoc"), QStringLiteral("docs"))
{
    // Tells the base class to look for a total beside the page of entries; enumcompanydocflow
    // leaves this setting alone.
    TotalUse = ReplyKey::Expected;
}

void TEnumcompanydocMethod::Fill(Json::Value& r, const tagEnumcompanydocParam& p)
{
    Put(r, "companyid", p.companyid);
    Put(r, "statuses", p.statuses);
    Put(r, "doctype", p.doctype);
    Put(r, "flag", p.flag);
    Put(r, "pageno", p.pageno);
    Put(r, "countperpage", p.countperpage);
    // The two time bounds are tested separately, and zero or a negative value means no bound. With
    // starttime 1000 and endtime 0, the body has starttime and no endtime.
    if (p.starttime > 0)
        Put(r, "starttime", p.starttime);
    if (p.endtime > 0)
        Put(r, "endtime", p.endtime);
}

std::unique_ptr<tagEnumcompanydocResults> TEnumcompanydocMethod::Parse(const Json::Value& v)
{
    // Params may be null, in which case the documents get an empty company id instead of a null
    // dereference.
    return ReadDocument(v, Params ? Params->companyid : QString());
}

TEnumcompanydocflowMethod::TEnumcompanydocflowMethod()
    : TMethodOf(QStringLiteral("enumcompanydocflow"), QStringLiteral("flows"))
{}

void TEnumcompanydocflowMethod::Fill(Json::Value& r, const tagEnumcompanydocflowParam& p)
{
    Put(r, "companyid", p.companyid);
    Put(r, "docid", p.docid);
    Put(r, "pageno", p.pageno);
    Put(r, "countperpage", p.countperpage);
}

// Reads one approval step. The docid comes from the entry itself, so unlike the document reader
// this needs nothing from Params.
std::unique_ptr<tagEnumcompanydocflowResults> TEnumcompanydocflowMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagEnumcompanydocflowResults>();
    r->docid = GetText(v, "docid");
    r->check101 = GetText(v, "check101");
    r->checkcardid = GetText(v, "checkcardid");
    r->remark = GetText(v, "remark");
    r->endtime = GetInt64(v, "endtime");
    r->starttime = GetInt64(v, "starttime");
    r->status = GetInt(v, "status");
    return r;
}

TViewdocdetailMethod::TViewdocdetailMethod() : TMethodOf(QStringLiteral("viewdocdetail"), QString())
{}

void TViewdocdetailMethod::Fill(Json::Value& r, const tagAddcompanydocParam& p)
{
    Put(r, "docid", p.docid);
    Put(r, "companyid", p.companyid);
}

// Uses the same reader as the document list, so callers can treat a detail result and a list entry
// alike. The list member name in the constructor is empty because the reply describes a single
// document.
std::unique_ptr<tagEnumcompanydocResults> TViewdocdetailMethod::Parse(const Json::Value& v)
{
    return ReadDocument(v, Params ? Params->companyid : QString());
}
