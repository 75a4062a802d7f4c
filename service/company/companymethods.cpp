/*
 * Covers companies and their departments, groups, shared resources, clients and card remarks. Fill
 * writes the request and Parse makes one record from each object handed to it. Several list
 * replies are not read for the company or parent they belong to, so those methods keep the ids
 * from Fill in Request... members and stamp them on every record in Parse. For these, Fill has to
 * run before Parse, and filling the same object again before its reply is parsed would label the
 * records with the wrong ids.
 */
#include "service/company/companymethods.h"

#include "service/base/jsonfields.h"
#include "service/base/jsontypedfields.h"

namespace {
// The non-null entries of an array member, each read by `read`; none when the member is
// missing, null or not an array.
template <class R, class F>
QList<R> ReadNonNullEntries(const Json::Value& item, const char* key, F read)
{
    // R cannot be deduced from the arguments, so callers name it. A member holding an entry, null
    // and another entry gives a list of two, in the order of the reply.
    QList<R> out;
    if (const Json::Value* list = GetArrayMember(item, key))
        for (const Json::Value& e : *list)
            if (!e.isNull())
                out << read(e);
    return out;
}
}  // namespace

TEnumMyCompanyMethod::TEnumMyCompanyMethod() : TMethodOf(QStringLiteral("enummycompany"), QStringLiteral("companys"))
{}

std::unique_ptr<tagEnumMyCompanyParam> TEnumMyCompanyMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagEnumMyCompanyParam>();
    // Has to be read before the fixed groups, which copy it.
    r->companyid = GetText(v, "companyid", ReplyKey::Required);
    r->name = GetText(v, "name");
    r->cardid = GetText(v, "cardid");
    // Capturing r by reference is fine because the reader runs the lambda before it returns and
    // does not keep it. The braces fill tagComFixgroupParam by position, so the values must follow
    // its order: group id, group type, role, company id. Each group thus knows its company without
    // a key of its own in the reply.
    r->fixgroups = ReadNonNullEntries<tagComFixgroupParam>(v, "fixgroups", [&](const Json::Value& e) {
        return tagComFixgroupParam{GetText(e, "groupid"), GetInt(e, "grouptype"), GetInt(e, "role"), r->companyid};
    });
    // Departments carry just id and name. Unlike the fixed groups they get no company id, so the
    // link to the company is their place in this record.
    r->departs = ReadNonNullEntries<tagComDepartsParam>(v, "departs", [](const Json::Value& e) {
        return tagComDepartsParam{GetText(e, "departid"), GetText(e, "departname")};
    });
    return r;
}

TEnumDepartMemberMethod::TEnumDepartMemberMethod()
    : TMethodOf(QStringLiteral("enumdepartmember"), QStringLiteral("members"))
{
    // This list is paged, and the total is expected along with the page.
    TotalUse = ReplyKey::Expected;
}

void TEnumDepartMemberMethod::Fill(Json::Value& r, const tagEnumDepartMemberParam& p)
{
    Put(r, "pageno", p.pageno);
    Put(r, "countperpage", p.countperpage);
    Put(r, "departid", p.departid);
    // Goes through plain Put without a test for an empty text, unlike the search text of
    // "browcards_o".
    Put(r, "like", p.like);
}

std::unique_ptr<tagEnumDepartMemberParam> TEnumDepartMemberMethod::Parse(const Json::Value& v)
{
    // The departid that was asked for is not stored in the member records, so the caller has to
    // keep it.
    auto r = std::make_unique<tagEnumDepartMemberParam>();
    r->generalid = GetText(v, "generalid", ReplyKey::Required);
    r->userid = GetText(v, "userid");
    r->name = GetText(v, "name");
    r->title = GetText(v, "title");
    r->type = GetInt(v, "type");
    r->role = GetInt(v, "role");
    r->count = GetInt(v, "count");
    r->status = GetInt(v, "status");
    r->departcount = GetInt(v, "departcount");
    return r;
}

TGetCompanyBaseinfoMethod::TGetCompanyBaseinfoMethod() : TMethodOf(QStringLiteral("getcompanybaseinfo"), QString())
{}

void TGetCompanyBaseinfoMethod::Fill(Json::Value& r, const tagGetCompanyBaseinfoParam& p)
{
    Put(r, "companyid", p.companyid);
}

std::unique_ptr<tagGetCompanyBaseinfoParam> TGetCompanyBaseinfoMethod::Parse(const Json::Value& v)
{
    // No key is read as Required and the company id is not repeated, so the caller pairs the
    // result with its own request.
    auto r = std::make_unique<tagGetCompanyBaseinfoParam>();
    r->name = GetText(v, "name");
    r->contacttel = GetText(v, "contacttel");
    r->contactperson = GetText(v, "contactperson");
    return r;
}

TEnumcompanyGroupMethod::TEnumcompanyGroupMethod()
    : TMethodOf(QStringLiteral("enumcompanygroup"), QStringLiteral("groups"))
{}

void TEnumcompanyGroupMethod::Fill(Json::Value& r, const tagEnumGroupParam& p)
{
    // The company id arrives in the record's parentid field. It is kept for Parse, which has only
    // the reply to look at.
    RequestCompanyId = p.parentid;
    // For an empty id the key is left out, and the groups read afterwards get an empty parentid as
    // well.
    PutIfNotEmpty(r, "companyid", RequestCompanyId);
}

std::unique_ptr<tagEnumGroupParam> TEnumcompanyGroupMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagEnumGroupParam>();
    r->groupid = GetText(v, "groupid", ReplyKey::Required);
    r->groupname = GetText(v, "groupname");
    r->groupremark = GetText(v, "groupremark");
    r->grouplogo = GetText(v, "grouplogo");
    r->groupno = GetText(v, "groupno");
    r->memlevel = GetInt(v, "memlevel");
    r->grouptype = GetInt(v, "grouptype");
    r->createname = GetText(v, "createname");
    r->contactcount = GetInt(v, "contactcount");
    r->memcount = GetInt(v, "memcount");
    r->mycardid = GetText(v, "mycardid");
    // Taken from the request, not the reply: after asking with parentid "5", every group read
    // carries parentid "5".
    r->parentid = RequestCompanyId;
    return r;
}

TCreateCompanygroupMethod::TCreateCompanygroupMethod() : TMethodOf(QStringLiteral("createcompanygroup"), QString())
{
    // Belongs with the Created group id in Parse, as for the other methods that make one new
    // thing.
    MakesOne = true;
}

void TCreateCompanygroupMethod::Fill(Json::Value& r, const tagCreateCompanygroupParam& p)
{
    Put(r, "groupname", p.groupname);
    Put(r, "groupremark", p.groupremark);
    Put(r, "grouplogo", p.grouplogo);
    Put(r, "companyid", p.companyid);
}

std::unique_ptr<tagCreateCompanygroupParam> TCreateCompanygroupMethod::Parse(const Json::Value& v)
{
    // Returns the two values the service assigns, id and number. Name, remark, logo and company
    // remain in the request record.
    auto r = std::make_unique<tagCreateCompanygroupParam>();
    r->groupid = GetText(v, "groupid", ReplyKey::Created);
    r->groupno = GetText(v, "groupno");
    return r;
}

TEnumcompanydatumMethod::TEnumcompanydatumMethod()
    : TMethodOf(QStringLiteral("enumcompanydatum"), QStringLiteral("datums"))
{
    TotalUse = ReplyKey::Expected;
}

void TEnumcompanydatumMethod::Fill(Json::Value& r, const tagGroupEnumResourceParam& p)
{
    // Both values are kept because Parse copies them into each record. The kept copies are also
    // what is sent, so request and records cannot disagree.
    RequestRestype = p.restype;
    RequestCompanyId = p.companyid;
    Put(r, "restype", RequestRestype);
    Put(r, "companyid", RequestCompanyId);
    Put(r, "like", p.like);
    Put(r, "pageno", p.pageno);
    Put(r, "countperpage", p.countperpage);
}

std::unique_ptr<tagGroupEnumResourceParam> TEnumcompanydatumMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagGroupEnumResourceParam>();
    // Set from the request, so a record can be used without knowing which query it came from. The
    // groupid further down does come from the entry.
    r->restype = RequestRestype;
    r->companyid = RequestCompanyId;
    r->datumid = GetText(v, "datumid", ReplyKey::Required);
    r->title = GetText(v, "title");
    r->sendname = GetText(v, "sendname");
    r->uploaddate = GetInt64(v, "uploaddate");
    r->groupid = GetText(v, "groupid");
    r->groupname = GetText(v, "groupname");
    return r;
}

TEnumclientMethod::TEnumclientMethod() : TMethodOf(QStringLiteral("enumclient"), QStringLiteral("clients"))
{}

void TEnumclientMethod::Fill(Json::Value& r, const tagEnumclientcardParam& p)
{
    // Kept for Parse in the same way as in "enumcompanydatum".
    RequestParentClientId = p.pclientid;
    RequestCompanyId = p.companyid;
    // An empty parent leaves the key out, while the company id is put without such a test. Parse
    // still stamps the empty parent on the records.
    PutIfNotEmpty(r, "pclientid", RequestParentClientId);
    Put(r, "companyid", RequestCompanyId);
}

std::unique_ptr<tagEnumclientcardParam> TEnumclientMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagEnumclientcardParam>();
    // Parent and company describe the question that was asked; the entry's own id is read below
    // them.
    r->pclientid = RequestParentClientId;
    r->companyid = RequestCompanyId;
    r->clientid = GetText(v, "clientid", ReplyKey::Required);
    r->clientname = GetText(v, "clientname");
    r->type = GetInt(v, "type");
    r->subcount = GetInt(v, "subcount");
    return r;
}

TEnumclientcardMethod::TEnumclientcardMethod()
    : TMethodOf(QStringLiteral("enumclientcard"), QStringLiteral("clientlinks"))
{
    // Expected here because this list is paged; "enumclient" sends no paging members and does not
    // set it.
    TotalUse = ReplyKey::Expected;
}

void TEnumclientcardMethod::Fill(Json::Value& r, const tagEnumclientcardParam& p)
{
    // This class has to keep its own copies: the request record is the same type as for
    // "enumclient", but the two methods are separate objects.
    RequestParentClientId = p.pclientid;
    RequestCompanyId = p.companyid;
    PutIfNotEmpty(r, "pclientid", RequestParentClientId);
    Put(r, "companyid", RequestCompanyId);
    Put(r, "like", p.like);
    Put(r, "flag", p.flag);
    Put(r, "pageno", p.pageno);
    Put(r, "countperpage", p.countperpage);
}

// Yields the same record type as "enumclient" from different keys: "id" and "101" here fill the
// fields that "clientid" and "clientname" fill there. Do not merge the two readers without
// allowing for that.
std::unique_ptr<tagEnumclientcardParam> TEnumclientcardMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagEnumclientcardParam>();
    r->pclientid = RequestParentClientId;
    r->companyid = RequestCompanyId;
    r->clientid = GetText(v, "id", ReplyKey::Required);
    r->clientname = GetText(v, "101");
    r->company102 = GetText(v, "102");
    r->type = GetInt(v, "type");
    // Read only in this list; records from "enumclient" leave linkcount and company102 as they
    // start out.
    r->linkcount = GetInt(v, "linkcount");
    r->subcount = GetInt(v, "subcount");
    return r;
}

TDownclientcardMethod::TDownclientcardMethod() : TMethodOf(QStringLiteral("downclientcard"), QString())
{}

void TDownclientcardMethod::Fill(Json::Value& r, const tagDownclientcardParam& p)
{
    Put(r, "cardid", p.cardid);
    Put(r, "type", p.type);
    Put(r, "flag", p.flag);
    Put(r, "companyid", p.companyid);
}

std::unique_ptr<tagDownclientcardParam> TDownclientcardMethod::Parse(const Json::Value& v)
{
    // Carries the card's content and its cardtype, which is a separate field from the type sent in
    // the request. The card id is not repeated.
    auto r = std::make_unique<tagDownclientcardParam>();
    r->carddata = GetText(v, "carddata");
    r->cardtype = GetInt(v, "cardtype");
    return r;
}

// The service name differs from the class name, so search for "addcardtocompany" when following a
// request. The list named here holds pairs of same cards, not the cards that were added.
TAddcardtopubMethod::TAddcardtopubMethod() : TMethodOf(QStringLiteral("addcardtocompany"), QStringLiteral("samecards"))
{
    // The pairs of same cards come only when there are any: an upload without them succeeded.
    ListUse = ReplyKey::Optional;
}

void TAddcardtopubMethod::Fill(Json::Value& r, const tagAddcardtopubParam& p)
{
    Put(r, "companyid", p.companyid);
    Put(r, "departid", p.departid);
    // The client id and the card ids may both be absent from the request, whereas company and
    // department are put without a condition.
    PutIfNotEmpty(r, "clientid", p.clientid);
    PutArrayIfSet(r, "cardids", p.cardids);
}

// Reads one pair, and the result type differs from the request type. No key is Required, so code
// using a pair should check both ids before relying on them.
std::unique_ptr<tagSamecardsParam> TAddcardtopubMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagSamecardsParam>();
    r->cardid = GetText(v, "cardid");
    r->scardid = GetText(v, "scardid");
    r->scarddata = GetText(v, "scarddata");
    return r;
}

TUnitecompanycardMethod::TUnitecompanycardMethod() : TMethodOf(QStringLiteral("unitecompanycard"), QString())
{}

void TUnitecompanycardMethod::Fill(Json::Value& r, const tagUnitecompanycardParam& p)
{
    Put(r, "companyid", p.companyid);
    Put(r, "tocardid", p.tocardid);
    // Many cards go into one: this is always a list, even for a single card, while tocardid is a
    // single id.
    PutArray(r, "fromcardids", p.fromcardids);
}

TAddcardremarknewMethod::TAddcardremarknewMethod() : TMethodOf(QStringLiteral("addcardremarknew"), QString())
{
    // The new remark's id comes back and is read as Created below.
    MakesOne = true;
}

void TAddcardremarknewMethod::Fill(Json::Value& r, const tagAddcardremarknewParam& p)
{
    Put(r, "pcardid", p.pcardid);
    Put(r, "remark", p.remark);
    Put(r, "departid", p.departid);
}

std::unique_ptr<tagAddcardremarknewParam> TAddcardremarknewMethod::Parse(const Json::Value& v)
{
    // Only the id is returned. To show the new remark, the caller combines it with the text it
    // sent.
    auto r = std::make_unique<tagAddcardremarknewParam>();
    r->remarkid = GetText(v, "remarkid", ReplyKey::Created);
    return r;
}

TViewCardRemarknewMethod::TViewCardRemarknewMethod()
    : TMethodOf(QStringLiteral("viewcardremarknew"), QStringLiteral("remarks"))
{
    TotalUse = ReplyKey::Expected;
}

void TViewCardRemarknewMethod::Fill(Json::Value& r, const tagViewCardRemarknewParam& p)
{
    Put(r, "pageno", p.pageno);
    Put(r, "pcardid", p.pcardid);
    Put(r, "countperpage", p.countperpage);
    // The company is an optional filter: when it is empty the key is left out, while the card and
    // paging members are put without a condition.
    PutIfNotEmpty(r, "companyid", p.companyid);
}

std::unique_ptr<tagViewCardRemarknewParam> TViewCardRemarknewMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagViewCardRemarknewParam>();
    r->recordtime = GetInt64(v, "recordtime");
    r->remark = GetText(v, "remark");
    // The remark's id is the Required key, so text, author and client fields may be unset in a
    // record. The pcardid that was asked for is not copied into it.
    r->remarkid = GetText(v, "remarkid", ReplyKey::Required);
    r->recordcardid = GetText(v, "recordcardid");
    r->remarktype = GetInt(v, "remarktype");
    r->record101 = GetText(v, "record101");
    r->clientid = GetText(v, "clientid");
    r->clientname = GetText(v, "clientname");
    return r;
}
