/*
 * Asks for pages of the card collection, for the lists of what changed or was deleted, and for
 * logos and card templates. Fill writes the paging and filter members, and Parse turns one reply
 * object into one record. Full listings and change lists share tagBrowcard_oParam and the
 * ReadListedCard helper, so both can be handled as the same kind of card. A change list entry is
 * only a partial card: it is marked with changed = 1, and its times are derived from the few that
 * the entry brings.
 */
#include "service/cardlist/cardlistmethods.h"

#include "service/base/jsonfields.h"

namespace {
// The keys every card list entry names alike. The lists of changed cards may leave them out:
// the sync reads each changed card whole afterwards (`facts` Optional).
std::unique_ptr<tagBrowcard_oParam> ReadListedCard(const Json::Value& v, ReplyKey facts = ReplyKey::Expected)
{
    // Leaves the ids and times to the callers, because each list names them differently: the card
    // id comes as "cardid", "id" or "peercardid".
    auto r = std::make_unique<tagBrowcard_oParam>();
    r->name101 = GetText(v, "101", facts);
    r->name101py = GetText(v, "101py", facts);
    r->company102 = GetText(v, "102", facts);
    r->cardtype = GetInt(v, "cardtype", facts);
    r->source = GetInt(v, "source", facts);
    r->signcount = GetInt(v, "signcount", facts);
    return r;
}

// Members common to the three change requests. "getdeletelist" and "getreupdatelist" add
// freshclass themselves; "getreupdateother" sends just these.
void PutChangeWindow(Json::Value& r, int pageno, int countperpage, std::int64_t starttime, std::int64_t endtime)
{
    Put(r, "pageno", pageno);
    Put(r, "countperpage", countperpage);
    Put(r, "starttime", starttime);
    Put(r, "endtime", endtime);
}
}  // namespace

TBrowcards_oMethod::TBrowcards_oMethod() : TMethodOf(QStringLiteral("browcards_o"), QStringLiteral("cards"))
{
    // The total is expected for this listing and for "enumcard_n_o"; the change lists in this
    // group leave the setting alone.
    TotalUse = ReplyKey::Expected;
}

void TBrowcards_oMethod::Fill(Json::Value& r, const tagBrowcard_oParam& p)
{
    Put(r, "pageno", p.pageno);
    Put(r, "range", p.range);
    Put(r, "countperpage", p.countperpage);
    // A search text replaces the folder filter, it does not narrow it. With like "ab" and foldid
    // "7" only like is sent; with both empty neither key is sent.
    if (!p.like.isEmpty())
        Put(r, "like", p.like);
    else
        PutIfNotEmpty(r, "foldid", p.foldid);
    Put(r, "sorttype", p.sorttype);
}

std::unique_ptr<tagBrowcard_oParam> TBrowcards_oMethod::Parse(const Json::Value& v)
{
    // Called without a second argument, so the shared facts are read as Expected here, unlike in
    // the change lists.
    auto r = ReadListedCard(v);
    r->cardid = GetText(v, "cardid", ReplyKey::Required);
    r->userid = GetText(v, "userid");
    r->exid = GetText(v, "exid");
    r->type = GetInt(v, "type");
    r->vpi = GetInt(v, "vpi");
    r->lasttime = GetInt64(v, "lasttime");
    r->lastinteracttime = GetInt64(v, "lastinteracttime");
    // Unlike the change lists, a full entry brings each of its times under a key of its own, so
    // none is copied from another.
    r->receivetime = GetInt64(v, "receivetime");
    r->replytime = GetInt64(v, "replytime");
    r->mails = GetListSkipNull(v, "mails");
    return r;
}

TEnumcard_n_oMethod::TEnumcard_n_oMethod() : TMethodOf(QStringLiteral("enumcard_n_o"), QStringLiteral("cards"))
{
    TotalUse = ReplyKey::Expected;
}

void TEnumcard_n_oMethod::Fill(Json::Value& r, const tagEnumcard_n_oParam& p)
{
    Put(r, "pageno", p.pageno);
    Put(r, "countperpage", p.countperpage);
    Put(r, "source", p.source);
}

std::unique_ptr<tagEnumcard_n_oParam> TEnumcard_n_oMethod::Parse(const Json::Value& v)
{
    // Fills a record type of its own, so ReadListedCard cannot be used even though several keys
    // are the same.
    auto r = std::make_unique<tagEnumcard_n_oParam>();
    r->cardid = GetText(v, "cardid", ReplyKey::Required);
    r->name101 = GetText(v, "101");
    r->company102 = GetText(v, "102");
    r->source = GetInt(v, "source");
    r->remark = GetText(v, "remark");
    r->signcount = GetInt(v, "signcount");
    r->sendtime = GetInt64(v, "sendtime");
    r->vpi = GetInt(v, "vpi");
    return r;
}

TGetdeletelistMethod::TGetdeletelistMethod() : TMethodOf(QStringLiteral("getdeletelist"), QStringLiteral("ids"))
{}

// Takes the same request record as "getreupdatelist", so one window can be prepared once and used
// for both lists.
void TGetdeletelistMethod::Fill(Json::Value& r, const tagGetreupdatelistParam& p)
{
    PutChangeWindow(r, p.pageno, p.countperpage, p.starttime, p.endtime);
    Put(r, "freshclass", p.freshclass);
}

std::unique_ptr<tagGetdeletelistParam> TGetdeletelistMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagGetdeletelistParam>();
    // Whether this is a card id or an exchange id depends on the freshclass that was sent. The
    // entry itself does not say, so the caller must remember what it asked for.
    r->id = GetText(v, "id", ReplyKey::Required);
    r->lasttime = GetInt64(v, "lasttime");
    return r;
}

TGetreupdatelistMethod::TGetreupdatelistMethod() : TMethodOf(QStringLiteral("getreupdatelist"), QStringLiteral("ids"))
{}

void TGetreupdatelistMethod::Fill(Json::Value& r, const tagGetreupdatelistParam& p)
{
    PutChangeWindow(r, p.pageno, p.countperpage, p.starttime, p.endtime);
    Put(r, "freshclass", p.freshclass);
}

std::unique_ptr<tagBrowcard_oParam> TGetreupdatelistMethod::Parse(const Json::Value& v)
{
    // Optional, because entries may come without these facts; the card is read in full later.
    auto r = ReadListedCard(v, ReplyKey::Optional);
    // The card id is under "id" in this list. In "getreupdateother" the same key holds the
    // exchange id.
    r->cardid = GetText(v, "id", ReplyKey::Required);
    r->lasttime = GetInt64(v, "lasttime");
    // The entry's one time stands in for the other two, so lasttime must be read first. A lasttime
    // of 500 gives 500 in all three fields.
    r->lastinteracttime = r->lasttime;
    r->receivetime = r->lasttime;
    // Set by the two change lists only, which lets later code tell such a partial entry from a
    // fully listed card.
    r->changed = 1;
    return r;
}

TGetreupdateotherMethod::TGetreupdateotherMethod()
    : TMethodOf(QStringLiteral("getreupdateother"), QStringLiteral("ids"))
{}

void TGetreupdateotherMethod::Fill(Json::Value& r, const tagGetreupdateotherParam& p)
{
    PutChangeWindow(r, p.pageno, p.countperpage, p.starttime, p.endtime);
}

std::unique_ptr<tagBrowcard_oParam> TGetreupdateotherMethod::Parse(const Json::Value& v)
{
    auto r = ReadListedCard(v, ReplyKey::Optional);
    // Not Required here: the entry is identified by its exchange id, so code using this record has
    // to cope with a missing card id.
    r->cardid = GetText(v, "peercardid");
    r->userid = GetText(v, "peeruserid");
    r->exid = GetText(v, "id", ReplyKey::Required);
    r->receivetime = GetInt64(v, "exdate");
    // The exchange date serves both fields, while lasttime has its own key. With exdate 300 and
    // peerlasttime 500, receivetime and lastinteracttime are 300 and lasttime is 500.
    r->lastinteracttime = r->receivetime;
    r->lasttime = GetInt64(v, "peerlasttime");
    r->changed = 1;
    return r;
}

TGetlogoMethod::TGetlogoMethod() : TMethodOf(QStringLiteral("getlogo"), QString())
{}

void TGetlogoMethod::Fill(Json::Value& r, const tagGetlogoParam& p)
{
    Put(r, "cardid", p.cardid);
}

std::unique_ptr<tagGetlogoParam> TGetlogoMethod::Parse(const Json::Value& v)
{
    // The card id is not carried over, so the caller must know which card the logo belongs to.
    auto r = std::make_unique<tagGetlogoParam>();
    r->logo = GetText(v, "logo");
    return r;
}

TBrowTempMethod::TBrowTempMethod() : TMethodOf(QStringLiteral("browtemp"), QStringLiteral("temp"))
{}

void TBrowTempMethod::Fill(Json::Value& r, const tagBrowTempParam& p)
{
    Put(r, "pageno", p.pageno);
    // No page size is sent with this list, only the page number and the type.
    Put(r, "temptype", p.temptype);
}

std::unique_ptr<tagBrowTempParam> TBrowTempMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagBrowTempParam>();
    r->tempid = GetText(v, "tempid", ReplyKey::Required);
    r->name = GetText(v, "name");
    r->temptype = GetInt(v, "temptype");
    return r;
}

TDownloadTempMethod::TDownloadTempMethod() : TMethodOf(QStringLiteral("downloadtemp"), QString())
{}

void TDownloadTempMethod::Fill(Json::Value& r, const tagDownloadTempParam& p)
{
    Put(r, "tempid", p.tempid);
}

std::unique_ptr<tagDownloadTempParam> TDownloadTempMethod::Parse(const Json::Value& v)
{
    // As with the logo, the result does not name its template. The content is read as Required,
    // whereas a logo is not.
    auto r = std::make_unique<tagDownloadTempParam>();
    r->tempdata = GetText(v, "tempdata", ReplyKey::Required);
    return r;
}
