/*
 * Builds requests and reads replies for the resources of groups and departments: listing, viewing,
 * adding, authorising, deleting and uploading files, plus a group's member list. Fill writes the
 * caller's record into the body and Parse makes a new record from reply JSON. Two list methods
 * also keep request ids in member fields during Fill, and Parse copies them into its results, so
 * Fill must run first on the same object. Adding a resource yields a datumid, which the upload,
 * authorise and delete requests then use.
 */
#include "service/fixedgroup/fixedgroupmethods.h"

#include "service/base/jsonfields.h"
#include "service/base/jsontypedfields.h"

TGroupEnumResourceMethod::TGroupEnumResourceMethod()
    : TMethodOf(QStringLiteral("enumresource"), QStringLiteral("datums"))
{
    TotalUse = ReplyKey::Expected;
}

void TGroupEnumResourceMethod::Fill(Json::Value& r, const tagGroupEnumResourceParam& p)
{
    // The record's groupid holds a department id when departflag is not zero, and just the key
    // changes. With departflag 1 and groupid "52" the body has departid "52" and no groupid.
    Put(r, p.departflag != 0 ? "departid" : "groupid", p.groupid);
    Put(r, "restype", p.restype);
    Put(r, "pageno", p.pageno);
    Put(r, "countperpage", p.countperpage);
    Put(r, "like", p.like);
    Put(r, "manager", p.manager);
}

// Leaves groupid and restype at their defaults; a caller that needs them must take them from its
// request. Compare enumfixgroupdatum, which fills both.
std::unique_ptr<tagGroupEnumResourceParam> TGroupEnumResourceMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagGroupEnumResourceParam>();
    r->datumid = GetText(v, "datumid", ReplyKey::Required);
    r->title = GetText(v, "title");
    r->sendname = GetStringOnly(v, "sendname");
    r->uploaddate = GetInt64(v, "uploaddate");
    return r;
}

TEnumfixgroupdatumMethod::TEnumfixgroupdatumMethod()
    : TMethodOf(QStringLiteral("enumfixgroupdatum"), QStringLiteral("datums"))
{
    TotalUse = ReplyKey::Expected;
}

void TEnumfixgroupdatumMethod::Fill(Json::Value& r, const tagGroupEnumResourceParam& p)
{
    // Kept for Parse, which cannot get these two from the entries it reads. Another Fill on this
    // object before the reply is parsed would label the old entries with the new values.
    RequestRestype = p.restype;
    RequestGroupId = p.groupid;
    Put(r, "restype", RequestRestype);
    Put(r, "groupid", RequestGroupId);
    Put(r, "like", p.like);
    Put(r, "pageno", p.pageno);
    Put(r, "countperpage", p.countperpage);
}

std::unique_ptr<tagGroupEnumResourceParam> TEnumfixgroupdatumMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagGroupEnumResourceParam>();
    // The stored request values, so a result can be matched to its group and resource type without
    // the request at hand.
    r->restype = RequestRestype;
    r->groupid = RequestGroupId;
    r->datumid = GetText(v, "datumid", ReplyKey::Required);
    r->title = GetText(v, "title");
    r->sendname = GetText(v, "sendname");
    r->uploaddate = GetInt64(v, "uploaddate");
    // An answer from the service here, whereas enumresource sends the same record field as part of
    // its request.
    r->manager = GetInt(v, "manager");
    r->status = GetInt(v, "status");
    return r;
}

TGroupGetResourceInfoMethod::TGroupGetResourceInfoMethod() : TMethodOf(QStringLiteral("getdatuminfo"), QString())
{}

void TGroupGetResourceInfoMethod::Fill(Json::Value& r, const tagGroupGetResourceInfoParam& p)
{
    Put(r, "datumid", p.datumid);
    Put(r, "from", p.from);
}

std::unique_ptr<tagGroupGetResourceInfoParam> TGroupGetResourceInfoMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagGroupGetResourceInfoParam>();
    r->remark = GetStringOnly(v, "remark");
    r->title = GetStringOnly(v, "title");
    r->sendname = GetStringOnly(v, "sendname");
    r->uploaddate = GetInt64(v, "uploaddate");
    if (const Json::Value* list = GetArrayMember(v, "attachfiles")) {
        // Created before the loop so that a list exists to append to, and so that an empty array
        // differs from an absent one: "attachfiles": [] gives a list with no entries, while a
        // missing member leaves the field unset.
        r->attachfiles.emplace();
        for (const Json::Value& f : *list)
            r->attachfiles->append({GetText(f, "resid"), GetText(f, "filename")});
    }
    return r;
}

TGroupAddResourceMethod::TGroupAddResourceMethod() : TMethodOf(QStringLiteral("addresource"), QString())
{
    // Paired with ReplyKey::Created in Parse, which reads the id of the new resource.
    MakesOne = true;
}

void TGroupAddResourceMethod::Fill(Json::Value& r, const tagGroupAddResourceParam& p)
{
    Put(r, "groupid", p.groupid);
    Put(r, "title", p.title);
    Put(r, "remark", p.remark);
    Put(r, "restype", p.restype);
    // Taken from the record as it stands, not counted from attaches, so the caller must keep the
    // two in step.
    Put(r, "attachcount", p.attachcount);
    Put(r, "flag", p.flag);
    PutArrayIfSet(r, "attaches", p.attaches);
}

std::unique_ptr<tagGroupAddResourceParam> TGroupAddResourceMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagGroupAddResourceParam>();
    r->datumid = GetStringOnly(v, "datumid", ReplyKey::Created);
    return r;
}

TAddfixgroupresourceMethod::TAddfixgroupresourceMethod() : TMethodOf(QStringLiteral("addfixgroupdatum"), QString())
{
    MakesOne = true;
}

// Unlike addresource, this sends no flag or attachcount, and attaches goes through PutArray rather
// than PutArrayIfSet.
void TAddfixgroupresourceMethod::Fill(Json::Value& r, const tagAddfixgroupresourceParam& p)
{
    Put(r, "groupid", p.groupid);
    Put(r, "title", p.title);
    Put(r, "remark", p.remark);
    Put(r, "restype", p.restype);
    PutArray(r, "attaches", p.attaches);
}

// Returns a record with just the new datumid filled in; the title, remark and attachments are not
// copied from the request.
std::unique_ptr<tagAddfixgroupresourceParam> TAddfixgroupresourceMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagAddfixgroupresourceParam>();
    r->datumid = GetText(v, "datumid", ReplyKey::Created);
    return r;
}

TAuthGroupDatumMethod::TAuthGroupDatumMethod() : TMethodOf(QStringLiteral("authgroupdatum"), QString())
{}

void TAuthGroupDatumMethod::Fill(Json::Value& r, const tagAuthDatumParam& p)
{
    Put(r, "groupid", p.groupid);
    Put(r, "datumid", p.datumid);
    // Starts as an array, not a default null value, so an empty p.ids is posted as [] .
    Json::Value ids(Json::arrayValue);
    for (const tagAuthDatumIdParam& e : p.ids) {
        Json::Value entry(Json::objectValue);
        // An empty id or subgroupid is left out, while level is put in without a check. An entry
        // with id "9", no subgroupid and level 2 becomes {"id":"9","level":2}.
        PutIfNotEmpty(entry, "id", e.id);
        PutIfNotEmpty(entry, "subgroupid", e.subgroupid);
        Put(entry, "level", e.level);
        // The entry is built anew on each pass, so moving it into the array leaves nothing that is
        // used later.
        ids.append(std::move(entry));
    }
    r["ids"] = std::move(ids);
}

TDelgroupresourceMethod::TDelgroupresourceMethod() : TMethodOf(QStringLiteral("delgroupresource"), QString())
{}

// The parameter is the plain list of datum ids; no group id goes with it.
void TDelgroupresourceMethod::Fill(Json::Value& r, const QStringList& datumids)
{
    PutArray(r, "datumids", datumids);
}

TGroupUploadGroupfileMethod::TGroupUploadGroupfileMethod() : TMethodOf(QStringLiteral("uploadgroupfile"), QString())
{}

void TGroupUploadGroupfileMethod::Fill(Json::Value& r, const tagGroupUploadGroupfileParam& p)
{
    Put(r, "datumid", p.datumid);
    Put(r, "filename", p.filename);
    Put(r, "checkstr", p.checkstr);
}

// The resid is required, because it names the file for the upload that follows; startpos is the
// 64-bit offset in it.
std::unique_ptr<tagGroupUploadGroupfileParam> TGroupUploadGroupfileMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagGroupUploadGroupfileParam>();
    r->resid = GetStringOnly(v, "resid", ReplyKey::Required);
    r->startpos = GetInt64(v, "startpos");
    return r;
}

TEnumfixgroupmemberMethod::TEnumfixgroupmemberMethod()
    : TMethodOf(QStringLiteral("enumfixgroupmember"), QStringLiteral("members"))
{}

void TEnumfixgroupmemberMethod::Fill(Json::Value& r, const tagEnumfixgroupmemberParam& p)
{
    // Kept for Parse, as with enumfixgroupdatum: the entries are not read for either id, so the
    // request supplies them.
    RequestCompanyId = p.companyid;
    RequestGroupId = p.groupid;
    Put(r, "companyid", RequestCompanyId);
    Put(r, "groupid", RequestGroupId);
    Put(r, "like", p.like);
    Put(r, "pageno", p.pageno);
    Put(r, "countperpage", p.countperpage);
}

std::unique_ptr<tagEnumfixgroupmemberParam> TEnumfixgroupmemberMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagEnumfixgroupmemberParam>();
    r->companyid = RequestCompanyId;
    r->groupid = RequestGroupId;
    // The entry's required key. The separate userid below is not marked required, so code that
    // needs a dependable key should use id.
    r->id = GetText(v, "id", ReplyKey::Required);
    // The wire keys for these two are the bare numbers "101" and "102"; the record's field names
    // end in the same numbers.
    r->name101 = GetText(v, "101");
    r->company102 = GetText(v, "102");
    r->type = GetInt(v, "type");
    r->role = GetInt(v, "role");
    r->status = GetInt(v, "status");
    r->userid = GetText(v, "userid");
    return r;
}
