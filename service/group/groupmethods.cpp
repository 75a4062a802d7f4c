/*
 * Translates group operations between records and the service's JSON. For each method, Fill writes
 * the request from its parameter record, and where a reply carries data, Parse turns one JSON
 * object into a new record owned by the caller. Helpers at the top hold what several methods
 * share: paging, listed groups, applications and invitations, and codes per id. Most methods keep
 * nothing between the two steps; the member list remembers its group id from Fill for Parse.
 * Inviting and adding members need a second step after Execute, ApplyCodesPerId, because each id
 * can have a result of its own.
 */
#include "service/group/groupmethods.h"

#include "core/base/globals.h"
#include "service/base/jsonfields.h"

namespace {
// Stands in for the code of an id that the reply does not name. Neither ApplyCodesPerId accepts
// it, so a silent omission counts as a failure.
constexpr int kAccountMissing = -911;
// Accepted beside 0 when inviting, not when adding members.
constexpr int kInvitationSent = 203;
// Accepted beside 0 when adding members, so adding someone twice does not stop the walk over the
// ids.
constexpr int kAlreadyInGroup = -2318;

// The members "enumgroup" and "enumadmingroup" share; the level is read by the caller.
std::unique_ptr<tagEnumGroupParam> ReadListedGroup(const Json::Value& v)
{
    // Only groupid is marked Required. Fields a list does not read, such as addmode or mycardid,
    // keep the record's initial values; TGetGroupInfoMethod reads those.
    auto r = std::make_unique<tagEnumGroupParam>();
    r->groupid = GetText(v, "groupid", ReplyKey::Required);
    r->groupname = GetText(v, "groupname");
    r->groupremark = GetText(v, "groupremark");
    r->grouplogo = GetText(v, "grouplogo");
    r->groupno = GetText(v, "groupno");
    r->grouptype = GetInt(v, "grouptype");
    r->createname = GetText(v, "createname");
    r->contactcount = GetInt(v, "contactcount");
    r->memcount = GetInt(v, "memcount");
    return r;
}

// Both numbers go out unchecked, so a valid page and page size are up to the caller.
void PutPage(Json::Value& r, int pageno, int countperpage)
{
    Put(r, "pageno", pageno);
    Put(r, "countperpage", countperpage);
}

std::unique_ptr<tagEnumApplyParam> ReadApply(const Json::Value& v)
{
    auto r = std::make_unique<tagEnumApplyParam>();
    // The agree methods send a value under this same key, so an entry without it could not be
    // answered.
    r->authid = GetText(v, "authid", ReplyKey::Required);
    r->peerid = GetText(v, "peerid");
    r->peer101 = GetText(v, "peer101");
    r->peer102 = GetText(v, "peer102");
    r->groupname = GetText(v, "groupname");
    r->groupid = GetText(v, "groupid");
    r->remark = GetText(v, "remark");
    r->reqtime = GetInt64(v, "reqtime");
    return r;
}

// Both ApplyCodesPerId methods go through here, so an id missing from the reply is treated alike
// for invitations and additions.
int CodeOfId(const TBaseMethod& m, const QString& id)
{
    const int code = m.GetReturnCodeOf(id);
    return code == kResultNoCode ? kAccountMissing : code;
}
}  // namespace

TEnumGroupMethod::TEnumGroupMethod() : TMethodOf(QStringLiteral("enumgroup"), QStringLiteral("groups"))
{}

void TEnumGroupMethod::Fill(Json::Value& r, const tagEnumGroupParam& p)
{
    PutPage(r, p.pageno, p.countperpage);
}

std::unique_ptr<tagEnumGroupParam> TEnumGroupMethod::Parse(const Json::Value& v)
{
    auto r = ReadListedGroup(v);
    r->memlevel = GetInt(v, "memlevel");
    return r;
}

TEnumAdminGroupMethod::TEnumAdminGroupMethod() : TMethodOf(QStringLiteral("enumadmingroup"), QStringLiteral("groups"))
{}

void TEnumAdminGroupMethod::Fill(Json::Value& r, const tagEnumGroupParam& p)
{
    PutPage(r, p.pageno, p.countperpage);
    // Left out altogether when empty, so the service sees no parentid key rather than an empty
    // one.
    PutIfNotEmpty(r, "parentid", p.parentid);
}

std::unique_ptr<tagEnumGroupParam> TEnumAdminGroupMethod::Parse(const Json::Value& v)
{
    auto r = ReadListedGroup(v);
    // Set here and not read from the item: a memlevel in the reply would be ignored.
    r->memlevel = 10;
    return r;
}

TEnumApplyGroupMethod::TEnumApplyGroupMethod() : TMethodOf(QStringLiteral("enumapplygroup"), QStringLiteral("applies"))
{}

void TEnumApplyGroupMethod::Fill(Json::Value& r, const tagEnumApplyParam& p)
{
    PutPage(r, p.pageno, p.countperpage);
}

std::unique_ptr<tagEnumApplyParam> TEnumApplyGroupMethod::Parse(const Json::Value& v)
{
    return ReadApply(v);
}

TEnumInviteGroupMethod::TEnumInviteGroupMethod()
    : TMethodOf(QStringLiteral("enuminvitegroup"), QStringLiteral("invites"))
{}

void TEnumInviteGroupMethod::Fill(Json::Value& r, const tagEnumApplyParam& p)
{
    PutPage(r, p.pageno, p.countperpage);
}

std::unique_ptr<tagEnumApplyParam> TEnumInviteGroupMethod::Parse(const Json::Value& v)
{
    auto r = ReadApply(v);
    // Read for invitations only; records from "enumapplygroup" keep the initial peerlevel.
    r->peerlevel = GetInt(v, "peerlevel");
    return r;
}

TEnumGroupMemberMethod::TEnumGroupMemberMethod()
    : TMethodOf(QStringLiteral("enumgroupmember"), QStringLiteral("members"))
{
    TotalUse = ReplyKey::Expected;
}

void TEnumGroupMemberMethod::Fill(Json::Value& r, const tagEnumGroupMemberParam& p)
{
    // Parse sees just one item of the reply, and the items are not read for a group id, so the
    // requested one is kept here. A second Fill overwrites it: records parsed after that would
    // carry the newer group.
    RequestGroupId = p.groupid;
    Put(r, "groupid", RequestGroupId);
    PutPage(r, p.pageno, p.countperpage);
}

std::unique_ptr<tagEnumGroupMemberParam> TEnumGroupMemberMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagEnumGroupMemberParam>();
    r->groupid = RequestGroupId;
    r->id = GetText(v, "id", ReplyKey::Required);
    // The service uses the numbers "101" and "102" as keys; they land in name101 and company102.
    r->name101 = GetText(v, "101");
    r->company102 = GetText(v, "102");
    r->type = GetInt(v, "type");
    r->adddate = GetInt64(v, "adddate");
    r->memlevel = GetInt(v, "memlevel");
    r->config = GetInt(v, "config");
    r->status = GetInt(v, "status");
    r->contactcount = GetInt(v, "contactcount");
    r->userid = GetText(v, "userid");
    return r;
}

TEnumGroupContactMethod::TEnumGroupContactMethod()
    : TMethodOf(QStringLiteral("enumgroupcontact"), QStringLiteral("contacts"))
{}

// Sends no page numbers, unlike the member list, so a caller cannot ask for a part of the
// contacts.
void TEnumGroupContactMethod::Fill(Json::Value& r, const tagEnumGroupContactParam& p)
{
    Put(r, "groupid", p.groupid);
    Put(r, "companyid", p.companyid);
}

std::unique_ptr<tagEnumGroupContactParam> TEnumGroupContactMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagEnumGroupContactParam>();
    r->cardid = GetText(v, "cardid", ReplyKey::Required);
    r->name101 = GetText(v, "101");
    r->company102 = GetText(v, "102");
    return r;
}

TGetGroupInfoMethod::TGetGroupInfoMethod() : TMethodOf(QStringLiteral("getgroupinfo"), QString())
{}

void TGetGroupInfoMethod::Fill(Json::Value& r, const tagGetGroupInfoParam& p)
{
    Put(r, "groupid", p.groupid);
    Put(r, "flag", p.flag);
}

// Fills the same record type as the group lists but reads more of it, including the user's card,
// the join settings and ismember. A record from a list is therefore no substitute for one from
// here.
std::unique_ptr<tagEnumGroupParam> TGetGroupInfoMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagEnumGroupParam>();
    r->groupid = GetText(v, "groupid", ReplyKey::Required);
    r->groupname = GetText(v, "groupname");
    r->groupremark = GetText(v, "groupremark");
    r->grouplogo = GetText(v, "grouplogo");
    r->groupno = GetText(v, "groupno");
    r->createname = GetText(v, "createname");
    r->cardalias = GetText(v, "cardalias");
    r->mycardid = GetText(v, "mycardid");
    r->memlevel = GetInt(v, "memlevel");
    r->grouptype = GetInt(v, "grouptype");
    r->memtype = GetInt(v, "memtype");
    r->addmode = GetInt(v, "addmode");
    r->cansearch = GetInt(v, "cansearch");
    r->memvisual = GetInt(v, "memvisual");
    r->inviteauth = GetInt(v, "inviteauth");
    r->autoex = GetInt(v, "autoex");
    r->contact = GetInt(v, "contact");
    r->contactcount = GetInt(v, "contactcount");
    r->config = GetInt(v, "config");
    r->ismember = GetInt(v, "ismember");
    r->memcount = GetInt(v, "memcount");
    r->status = GetInt(v, "status");
    return r;
}

TSearchGroupMethod::TSearchGroupMethod() : TMethodOf(QStringLiteral("searchgroup"), QStringLiteral("groups"))
{}

// groupname has two roles: on the way out it holds the text to search for, sent as "like", and in
// the records from Parse it is the name of a group found. Other fields set in the request are not
// sent.
void TSearchGroupMethod::Fill(Json::Value& r, const tagSearchGroupParam& p)
{
    Put(r, "like", p.groupname);
}

std::unique_ptr<tagSearchGroupParam> TSearchGroupMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagSearchGroupParam>();
    r->groupno = GetText(v, "groupno");
    r->groupid = GetText(v, "groupid", ReplyKey::Required);
    r->groupname = GetText(v, "groupname");
    r->groupremark = GetText(v, "groupremark");
    return r;
}

TCreateGroupMethod::TCreateGroupMethod() : TMethodOf(QStringLiteral("creategroup"), QString())
{
    // Goes with ReplyKey::Created in Parse: this call makes a new object, and the reply has to
    // name its id.
    MakesOne = true;
}

void TCreateGroupMethod::Fill(Json::Value& r, const tagCreateGroupParam& p)
{
    // Card and parent group exclude each other. With usecardid 1 a parentid in the record is
    // silently not sent; with any other value the cardid is not sent, and parentid goes out only
    // when it has text.
    if (p.usecardid == 1)
        Put(r, "cardid", p.cardid);
    else
        PutIfNotEmpty(r, "parentid", p.parentid);
    Put(r, "groupname", p.groupname);
    Put(r, "groupremark", p.groupremark);
    Put(r, "memtype", p.memtype);
    Put(r, "addmode", p.addmode);
    Put(r, "cansearch", p.cansearch);
    Put(r, "grouplogo", p.grouplogo);
    Put(r, "grouptype", p.grouptype);
    Put(r, "inviteauth", p.inviteauth);
    Put(r, "memvisual", p.memvisual);
    Put(r, "autoex", p.autoex);
}

std::unique_ptr<tagCreateGroupParam> TCreateGroupMethod::Parse(const Json::Value& v)
{
    // The new record holds just the id and number. The name and settings are not copied from the
    // request, so a caller that needs them takes them from its own parameters.
    auto r = std::make_unique<tagCreateGroupParam>();
    r->groupid = GetText(v, "groupid", ReplyKey::Created);
    r->groupno = GetText(v, "groupno");
    return r;
}

TModifyGroupMethod::TModifyGroupMethod() : TMethodOf(QStringLiteral("modifygroup"), QString())
{}

void TModifyGroupMethod::Fill(Json::Value& r, const tagModifyGroupParam& p)
{
    Put(r, "groupid", p.groupid);
    // Without changedkeys every setting counts as changed; with an empty one none does and only
    // groupid is sent. The entries must match the wire keys exactly: {"groupname", "addmode"}
    // sends groupid, groupname and addmode.
    const auto changed = [&p](const char* key) {
        return !p.changedkeys || p.changedkeys->contains(QLatin1String(key));
    };
    // Pointers spare copies of the texts; they stay valid because p outlives the loop. A new
    // setting must be added to one of these two tables to be sent at all.
    const std::pair<const char*, const QString*> texts[] = {
        {"groupname", &p.groupname}, {"groupremark", &p.groupremark}, {"grouplogo", &p.grouplogo}};
    for (const auto& [key, value] : texts)
        if (changed(key))
            Put(r, key, *value);
    const std::pair<const char*, int> ints[] = {{"memtype", p.memtype},       {"addmode", p.addmode},
                                                {"cansearch", p.cansearch},   {"memvisual", p.memvisual},
                                                {"inviteauth", p.inviteauth}, {"grouptype", p.grouptype},
                                                {"autoex", p.autoex}};
    for (const auto& [key, value] : ints)
        if (changed(key))
            Put(r, key, value);
}

TDismissGroupMethod::TDismissGroupMethod() : TMethodOf(QStringLiteral("dismissgroup"), QString())
{}

// The body is the same as that of "exitgroup": the method name alone decides between ending the
// group and leaving it.
void TDismissGroupMethod::Fill(Json::Value& r, const tagDismissGroupParam& p)
{
    Put(r, "groupid", p.groupid);
}

TExitGroupMethod::TExitGroupMethod() : TMethodOf(QStringLiteral("exitgroup"), QString())
{}

void TExitGroupMethod::Fill(Json::Value& r, const tagExitGroupParam& p)
{
    Put(r, "groupid", p.groupid);
}

TOutGroupMethod::TOutGroupMethod() : TMethodOf(QStringLiteral("outgroup"), QString())
{}

// generalid tells which member goes; "exitgroup" has no such field because it concerns the user.
void TOutGroupMethod::Fill(Json::Value& r, const tagOutGroupParam& p)
{
    Put(r, "groupid", p.groupid);
    Put(r, "generalid", p.generalid);
}

TJointoGroupMethod::TJointoGroupMethod() : TMethodOf(QStringLiteral("jointogroup"), QString())
{}

void TJointoGroupMethod::Fill(Json::Value& r, const tagJointoGroupParam& p)
{
    Put(r, "groupid", p.groupid);
    // The wire key "remark" has a different source in each branch: remark with a card,
    // contactremark with contacts. The field of the other branch is ignored, so a caller must fill
    // the one that matches usecardid.
    if (p.usecardid == 1) {
        Put(r, "cardid", p.cardid);
        Put(r, "remark", p.remark);
        Put(r, "cardremark", QString());
    } else {
        Put(r, "remark", p.contactremark);
        PutArray(r, "contactids", p.contactids);
    }
}

TInviteJoinGroupMethod::TInviteJoinGroupMethod() : TMethodOf(QStringLiteral("invitejoingroup"), QString())
{}

void TInviteJoinGroupMethod::Fill(Json::Value& r, const tagInviteJoinGroupParam& p)
{
    // A plain array of ids, where "addgroupmember" sends an object with a type for each.
    PutArray(r, "ids", p.ids);
    Put(r, "groupid", p.groupid);
    Put(r, "remark", p.remark);
}

bool TInviteJoinGroupMethod::ApplyCodesPerId(QStringList& ids) const
{
    // Does not stop at a failure, so every line gets its code. With codes 0 and 203 and none for
    // the third id, {"a", "b", "c"} becomes {"a=0", "b=203", "c=-911"}, the answer is false and
    // the last result is -911. An empty list answers true and leaves the last result alone.
    bool allSent = true;
    for (QString& line : ids) {
        // The lookup must come before the line is extended. For the same reason a list can be
        // passed only once: a second call would look up "a=0" as an id.
        const int code = CodeOfId(*this, line);
        line += QLatin1Char('=') + QString::number(code);
        SetMethodResult(code);
        allSent = allSent && (code == 0 || code == kInvitationSent);
    }
    return allSent;
}

TAgreeGroupMethod::TAgreeGroupMethod() : TMethodOf(QStringLiteral("agreegroup"), QString())
{}

// Answers an entry of "enumapplygroup". No card is sent, whereas the answer to an invitation below
// also names the card to join with.
void TAgreeGroupMethod::Fill(Json::Value& r, const tagAgreeGroupParam& p)
{
    Put(r, "authid", p.authid);
    Put(r, "flag", p.flag);
}

TAgreeInvitreGroupMethod::TAgreeInvitreGroupMethod() : TMethodOf(QStringLiteral("agreeinvitregroup"), QString())
{}

void TAgreeInvitreGroupMethod::Fill(Json::Value& r, const tagAgreeInvitreGroupParam& p)
{
    Put(r, "authid", p.authid);
    Put(r, "flag", p.flag);
    Put(r, "cardid", p.cardid);
}

TSetGroupCardMethod::TSetGroupCardMethod() : TMethodOf(QStringLiteral("changecard"), QString())
{}

// Concerns the one group named; the card shown in other groups is not part of the request.
void TSetGroupCardMethod::Fill(Json::Value& r, const tagSetGroupCardParam& p)
{
    Put(r, "groupid", p.groupid);
    Put(r, "newcardid", p.newcardid);
}

TAddGroupMemberMethod::TAddGroupMemberMethod() : TMethodOf(QStringLiteral("addgroupmember"), QString())
{}

void TAddGroupMemberMethod::Fill(Json::Value& r, const tagAddGroupMemberParam& p)
{
    Put(r, "companyid", p.companyid);
    Put(r, "groupid", p.groupid);
    // Created as an array, so an empty list is sent as [] and not as null. One entry looks like
    // {"generalid": "x", "type": 1}.
    Json::Value ids(Json::arrayValue);
    for (const tagAddGroupMemberIdsParam& id : p.ids) {
        Json::Value entry(Json::objectValue);
        Put(entry, "generalid", id.generalid);
        Put(entry, "type", id.type);
        ids.append(std::move(entry));
    }
    r["ids"] = std::move(ids);
}

bool TAddGroupMemberMethod::ApplyCodesPerId(const QList<tagAddGroupMemberIdsParam>& ids) const
{
    // Codes 0, -2318, -911, 0 end the walk at the third id: the answer is false, the last result
    // is -911 and the fourth code is not looked at. When all pass, the last result can still be
    // -2318 if the final id was in the group before, so success is told by the return value. The
    // ids themselves stay unchanged, unlike in the invitation method.
    for (const tagAddGroupMemberIdsParam& id : ids) {
        const int code = CodeOfId(*this, id.generalid);
        SetMethodResult(code);
        if (code != 0 && code != kAlreadyInGroup)
            return false;
    }
    return true;
}
