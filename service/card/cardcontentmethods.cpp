/*
 * Builds the JSON requests of three card methods and turns their replies into records. Each
 * constructor names its method, Fill writes the parameters, and Parse makes one record from the
 * JSON value it is given. Both methods that ask by a list of ids read the common card fields
 * through ReadCardInfo, so a change there reaches both.
 */
#include "service/card/cardcontentmethods.h"

#include "service/base/jsonfields.h"

namespace {
// A method of this family may be asked for no ids at all: it still sends the empty array.
const QStringList kNoIds;

tagCardItemParam ReadCardItem(const Json::Value& v)
{
    tagCardItemParam r;
    r.allpinhz = GetText(v, "allpinhz");
    r.allpy = GetText(v, "allpy");
    r.attri = GetText(v, "attri");
    r.firstpy = GetText(v, "firstpy");
    r.itemid = GetText(v, "itemid");
    r.itemvalue = GetText(v, "itemvalue");
    r.nospacevalue = GetText(v, "nospacevalue");
    r.parentitemid = GetText(v, "parentitemid");
    r.displaytype = GetInt(v, "displaytype");
    r.itemtype = GetInt(v, "itemtype");
    r.side = GetInt(v, "side");
    return r;
}

// The data is kept as the text that came; nothing is decoded here.
tagBigdatasItemParam ReadBigdata(const Json::Value& v)
{
    tagBigdatasItemParam r;
    r.attr = GetText(v, "attr");
    r.bigdataid = GetText(v, "bigdataid");
    r.data = GetText(v, "data");
    r.type = GetInt(v, "type");
    return r;
}

tagImagesItemParam ReadImage(const Json::Value& v)
{
    tagImagesItemParam r;
    r.bigdataid = GetText(v, "bigdataid");
    r.data = GetText(v, "data");
    r.side = GetInt(v, "side");
    return r;
}

// T appears only in the return type, so each call must name it, while Read is deduced. The records
// keep the order GetObjects gives, and its pointers are used only inside the loop.
template <class T, class Read>
QList<T> ReadEntries(const Json::Value& v, const char* key, Read read)
{
    QList<T> out;
    for (const Json::Value* entry : GetObjects(v, key))
        out << read(*entry);
    return out;
}

// The card facts and lists both methods read.
std::unique_ptr<tagGetCardInfosParam> ReadCardInfo(const Json::Value& v)
{
    auto r = std::make_unique<tagGetCardInfosParam>();
    r->alias = GetText(v, "alias");
    r->cardid = GetText(v, "cardid");
    r->userid = GetText(v, "userid");
    r->precarid = GetText(v, "precarid");
    r->cardtype = GetInt(v, "cardtype");
    r->source = GetInt(v, "source");
    r->signcount = GetInt(v, "signcount");
    r->status = GetInt(v, "status");
    // Both times are read as 64-bit, since a 32-bit int ends at 2147483647.
    r->inputtime = GetInt64(v, "inputtime");
    r->lasttime = GetInt64(v, "lasttime");
    r->items = ReadEntries<tagCardItemParam>(v, "items", ReadCardItem);
    r->bigdatas = ReadEntries<tagBigdatasItemParam>(v, "bigdatas", ReadBigdata);
    r->images = ReadEntries<tagImagesItemParam>(v, "images", ReadImage);
    return r;
}
}  // namespace

TDownCardNewMethod::TDownCardNewMethod() : TMethodOf(QStringLiteral("downcard"), QString())
{}

void TDownCardNewMethod::Fill(Json::Value& r, const tagDownCardNewParam& p)
{
    Put(r, "cardid", p.cardid);
    Put(r, "type", p.type);
    Put(r, "flag", p.flag);
    Put(r, "cardclass", p.cardclass);
    Put(r, "addtioninfo", p.addtioninfo);
}

// Request and reply share one record type. Only the four reply fields are set here, so cardid and
// the other request fields do not come back in the result, and the caller must remember which card
// it asked for.
std::unique_ptr<tagDownCardNewParam> TDownCardNewMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagDownCardNewParam>();
    r->carddata = GetText(v, "carddata");
    r->cardtype = GetInt(v, "cardtype");
    r->hasex = GetInt(v, "hasex");
    r->signcount = GetInt(v, "signcount");
    return r;
}

TGetCardInfosMethod::TGetCardInfosMethod() : TMethodOf(QStringLiteral("getcardinfos"), QStringLiteral("infos"))
{
    // Params holds a pointer, so the default must be an object that outlives the method; a list
    // local to this constructor would leave it dangling.
    Params = &kNoIds;
}

void TGetCardInfosMethod::Fill(Json::Value& r, const QStringList& cardids)
{
    PutArray(r, "cardids", cardids);
}

std::unique_ptr<tagGetCardInfosParam> TGetCardInfosMethod::Parse(const Json::Value& v)
{
    return ReadCardInfo(v);
}

TGetExcardinfosMethod::TGetExcardinfosMethod() : TMethodOf(QStringLiteral("getexcardinfos"), QStringLiteral("infos"))
{
    Params = &kNoIds;
}

// Each id becomes an object of its own, unlike the plain list of getcardinfos: ids a and b give
// [{"exid":"a","flag":3},{"exid":"b","flag":3}]. The list is created as an array because a default
// Json::Value is null, which is what an empty id list would otherwise send.
void TGetExcardinfosMethod::Fill(Json::Value& r, const QStringList& exids)
{
    Json::Value list(Json::arrayValue);
    for (const QString& id : exids) {
        Json::Value entry(Json::objectValue);
        Put(entry, "exid", id);
        Put(entry, "flag", 3);
        list.append(std::move(entry));
    }
    r["exids"] = std::move(list);
}

std::unique_ptr<tagGetCardInfosParam> TGetExcardinfosMethod::Parse(const Json::Value& v)
{
    // The exchange fields are added to the record the shared reader made; records from
    // getcardinfos leave them as constructed.
    auto r = ReadCardInfo(v);
    r->peeruserid = GetText(v, "peeruserid");
    r->acceptaid = GetText(v, "acceptaid");
    r->exid = GetText(v, "exid");
    r->peerlasttime = GetInt64(v, "peerlasttime");
    r->exdate = GetInt64(v, "exdate");
    return r;
}
