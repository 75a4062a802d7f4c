/*
 * Builds the JSON requests and reads the JSON replies for card folders, the user's own cards and
 * the exchange of cards. Each class hands its service name, and the key of the reply's list if it
 * has one, to TMethodOf. Fill then copies a parameter record into the request, and a Parse
 * override turns reply JSON into a new record that the caller owns. The two free functions at the
 * end work on a method that has already run: they look up one code per id and rewrite the caller's
 * id list with the outcome.
 */
#include "service/card/cardmethods.h"

#include "service/base/jsonfields.h"

namespace {
// What "enumcard_s" and "getdefaultcard" both read.
std::unique_ptr<tagEnumcard_sParam> ReadOwnCard(const Json::Value& v)
{
    // Paging fields and autoreply are not touched here. They keep what the new record starts with,
    // so a caller that needs autoreply has to read it itself, as "getdefaultcard" does.
    auto r = std::make_unique<tagEnumcard_sParam>();
    // The id is the one key read as Required; the others use the helpers' default handling.
    r->cardid = GetText(v, "cardid", ReplyKey::Required);
    r->alias = GetText(v, "alias");
    r->cardtype = GetInt(v, "cardtype");
    r->source = GetInt(v, "source");
    r->status = GetInt(v, "status");
    r->signcount = GetInt(v, "signcount");
    r->inputtime = GetInt64(v, "inputtime");
    r->lasttime = GetInt64(v, "lasttime");
    return r;
}
}  // namespace

TEnumfoldMethod::TEnumfoldMethod() : TMethodOf(QStringLiteral("enumfold"), QStringLiteral("folds"))
{}

// Reads one folder. A record stands for one element of "folds", so nothing here loops over the
// list.
std::unique_ptr<tagEnumfoldParam> TEnumfoldMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagEnumfoldParam>();
    r->foldid = GetText(v, "foldid", ReplyKey::Required);
    r->foldname = GetText(v, "foldname");
    r->cardcount = GetInt(v, "cardcount");
    r->type = GetInt(v, "type");
    return r;
}

TCreatefoldMethod::TCreatefoldMethod() : TMethodOf(QStringLiteral("createfold"), QString())
{
    // Goes together with ReplyKey::Created in Parse. The methods here that set this flag are the
    // ones that read a new id that way, so keep the two in step.
    MakesOne = true;
}

void TCreatefoldMethod::Fill(Json::Value& r, const tagCreatefoldParam& p)
{
    Put(r, "foldname", p.foldname);
}

std::unique_ptr<tagCreatefoldParam> TCreatefoldMethod::Parse(const Json::Value& v)
{
    // Only the new id is filled in. The name that was sent is not copied back, so the caller has
    // to keep it from its own request record.
    auto r = std::make_unique<tagCreatefoldParam>();
    r->foldid = GetText(v, "foldid", ReplyKey::Created);
    return r;
}

TUpdatefoldnameMethod::TUpdatefoldnameMethod() : TMethodOf(QStringLiteral("updatefoldname"), QString())
{}

void TUpdatefoldnameMethod::Fill(Json::Value& r, const tagUpdatefoldnameParam& p)
{
    Put(r, "foldid", p.foldid);
    Put(r, "foldname", p.foldname);
}

TDeletefoldMethod::TDeletefoldMethod() : TMethodOf(QStringLiteral("deletefold"), QString())
{}

void TDeletefoldMethod::Fill(Json::Value& r, const tagDeletefoldParam& p)
{
    Put(r, "foldid", p.foldid);
}

TAssignCardfoldsMethod::TAssignCardfoldsMethod() : TMethodOf(QStringLiteral("assigncardfolds"), QString())
{}

void TAssignCardfoldsMethod::Fill(Json::Value& r, const tagAssignCardfoldsParam& p)
{
    Put(r, "foldid", p.foldid);
    PutArray(r, "cardids", p.cardids);
}

TEnumcard_sMethod::TEnumcard_sMethod() : TMethodOf(QStringLiteral("enumcard_s"), QStringLiteral("cards"))
{
    TotalUse = ReplyKey::Expected;
}

void TEnumcard_sMethod::Fill(Json::Value& r, const tagEnumcard_sParam& p)
{
    Put(r, "pageno", p.pageno);
    Put(r, "countperpage", p.countperpage);
}

std::unique_ptr<tagEnumcard_sParam> TEnumcard_sMethod::Parse(const Json::Value& v)
{
    // Adds nothing to the shared reader, so autoreply stays unset in listed cards. Code that needs
    // it must ask "getdefaultcard".
    return ReadOwnCard(v);
}

TGetDefaultCardMethod::TGetDefaultCardMethod() : TMethodOf(QStringLiteral("getdefaultcard"), QString())
{}

// Shares its result type with "enumcard_s", so both kinds of own card can be handled by the same
// code. The extra key is read on top of the shared ones.
std::unique_ptr<tagEnumcard_sParam> TGetDefaultCardMethod::Parse(const Json::Value& v)
{
    auto r = ReadOwnCard(v);
    r->autoreply = GetInt(v, "autoreply");
    return r;
}

TSetDefaultCardMethod::TSetDefaultCardMethod() : TMethodOf(QStringLiteral("setdefaultcard"), QString())
{}

void TSetDefaultCardMethod::Fill(Json::Value& r, const tagSetDefaultCardParam& p)
{
    Put(r, "cardid", p.cardid);
}

TSetCardAliasMethod::TSetCardAliasMethod() : TMethodOf(QStringLiteral("setcardalias"), QString())
{}

void TSetCardAliasMethod::Fill(Json::Value& r, const tagSetCardAliasParam& p)
{
    Put(r, "cardid", p.cardid);
    Put(r, "alias", p.alias);
}

TSetCardPublicMethod::TSetCardPublicMethod() : TMethodOf(QStringLiteral("setcardpublic"), QString())
{}

void TSetCardPublicMethod::Fill(Json::Value& r, const tagSetCardPublicParam& p)
{
    Put(r, "cardid", p.cardid);
    Put(r, "flag", p.flag);
}

TUploadCard_sMethod::TUploadCard_sMethod() : TMethodOf(QStringLiteral("uploadcard_s"), QString())
{
    // The reply brings the id of the stored card, which Parse reads as Created.
    MakesOne = true;
}

void TUploadCard_sMethod::Fill(Json::Value& r, const tagUploadCard_sParam& p)
{
    Put(r, "carddata", p.carddata);
    Put(r, "alias", p.alias);
    Put(r, "tempid", p.tempid);
    Put(r, "type", p.type);
}

std::unique_ptr<tagUploadCard_sParam> TUploadCard_sMethod::Parse(const Json::Value& v)
{
    // The result holds the id alone; card data, alias, tempid and type stay behind in the request
    // record.
    auto r = std::make_unique<tagUploadCard_sParam>();
    r->cardid = GetText(v, "cardid", ReplyKey::Created);
    return r;
}

TUploadCard_cMethod::TUploadCard_cMethod() : TMethodOf(QStringLiteral("uploadcard_c"), QString())
{
    MakesOne = true;
}

// Differs from "uploadcard_s" in what describes the card: source is sent here, while alias and
// tempid are not.
void TUploadCard_cMethod::Fill(Json::Value& r, const tagUploadCard_cParam& p)
{
    Put(r, "carddata", p.carddata);
    Put(r, "source", p.source);
    Put(r, "type", p.type);
}

std::unique_ptr<tagUploadCard_cParam> TUploadCard_cMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagUploadCard_cParam>();
    r->cardid = GetText(v, "cardid", ReplyKey::Created);
    return r;
}

// "updatecard_g" is the class's own path, which the service does not serve: the facades
// always choose one of the two real ones.
TUpdateCardMethod::TUpdateCardMethod() : TMethodOf(QStringLiteral("updatecard_g"), QString())
{}

// The same three members serve both real paths, so switching between an own card and a collection
// card needs no change here.
void TUpdateCardMethod::Fill(Json::Value& r, const tagUpdateCardParam& p)
{
    Put(r, "carddata", p.carddata);
    Put(r, "cardid", p.cardid);
    Put(r, "type", p.type);
}

TDeleteCardMethod::TDeleteCardMethod() : TMethodOf(QStringLiteral("deletecards_g"), QString())
{}

void TDeleteCardMethod::Fill(Json::Value& r, const QStringList& cardids)
{
    // The parameter is the bare id list, not a record. The same list can later go to
    // KeepUndeletedCards, which strikes out the ids that were deleted.
    PutArray(r, "cardids", cardids);
}

TSendCardMethod::TSendCardMethod() : TMethodOf(QStringLiteral("sendcard"), QString())
{}

void TSendCardMethod::Fill(Json::Value& r, const tagSendCardParam& p)
{
    Put(r, "cardid", p.cardid);
    // An empty name leaves the key out of the request altogether.
    PutIfNotEmpty(r, "name", p.name);
    PutArray(r, "paids", p.paids);
    // A negative autosend means "not given" and the key is left out. With -1 nothing is sent,
    // while 0 is a real value and does go out.
    if (p.autosend >= 0)
        Put(r, "autosend", p.autosend);
}

TReceiveCardMethod::TReceiveCardMethod() : TMethodOf(QStringLiteral("receivecard"), QString())
{}

void TReceiveCardMethod::Fill(Json::Value& r, const QList<tagReceiveCardParam>& answers)
{
    // Created as an array up front, so an empty list of answers is sent as [] and not as null.
    Json::Value actions(Json::arrayValue);
    for (const tagReceiveCardParam& a : answers) {
        // A fresh object for each answer. It is moved into the array below and must not be used
        // after that.
        Json::Value entry(Json::objectValue);
        Put(entry, "cardid", a.cardid);
        Put(entry, "action", a.action);
        Put(entry, "foldid", a.foldid);
        actions.append(std::move(entry));
    }
    r["actions"] = std::move(actions);
}

TReplyCardMethod::TReplyCardMethod() : TMethodOf(QStringLiteral("replycard"), QString())
{}

void TReplyCardMethod::Fill(Json::Value& r, const tagReplyCardParam& p)
{
    Put(r, "cardid", p.cardid);
    Put(r, "pcardid", p.pcardid);
}

TRequestexMethod::TRequestexMethod() : TMethodOf(QStringLiteral("requestex"), QString())
{}

void TRequestexMethod::Fill(Json::Value& r, const tagRequestexParam& p)
{
    Put(r, "cardid", p.cardid);
    Put(r, "peercardid", p.peercardid);
    Put(r, "remark", p.remark);
    Put(r, "cardremark", p.cardremark);
    Put(r, "source", p.source);
}

TExcardMethod::TExcardMethod() : TMethodOf(QStringLiteral("excard"), QString())
{}

void TExcardMethod::Fill(Json::Value& r, const tagExcardParam& p)
{
    Put(r, "cardid", p.cardid);
    Put(r, "peercardid", p.peercardid);
    Put(r, "cardremark", p.cardremark);
}

// Expects bare ids and a method that has already run. With paids "a" and "b", code 0 for a, no
// code for b, missingIsFailure set and only 0 accepted, the list becomes "a=0" and "b=-911",
// lastResult is -911 and the result is false. An empty list gives true and leaves lastResult as it
// was.
bool ReadRecipientCodes(const TBaseMethod& method, QStringList& paids, const QList<int>& accepted,
                        bool missingIsFailure, int& lastResult)
{
    bool all = true;
    for (QString& line : paids) {
        // The lookup has to come before the line is extended, because the line is still the plain
        // id at this point.
        int code = method.GetReturnCodeOf(line);
        // Replaced before the check against accepted, so with missingIsFailure set it is -911, not
        // -10000, that accepted would have to contain for a missing id to pass.
        if (code == -10000 && missingIsFailure)
            code = -911;
        line += QLatin1Char('=') + QString::number(code);
        lastResult = code;
        // One refused code makes the result false for good, but the loop goes on so that the
        // remaining lines get their codes too.
        all = all && accepted.contains(code);
    }
    return all;
}

// With cards a, b, c and codes 0, 5, 0 the list shrinks to b and the result is false, yet
// lastResult is 0 because a is read last. Judge success by the return value, not by lastResult. An
// empty list gives true and leaves lastResult unchanged.
bool KeepUndeletedCards(const TBaseMethod& method, QStringList& cardids, int& lastResult)
{
    bool all = true;
    // Runs backwards so that removing an element shifts only those already read. The index is
    // signed, so the loop ends at -1 and an empty list never enters it.
    for (qsizetype i = cardids.size() - 1; i >= 0; --i) {
        lastResult = method.GetReturnCodeOf(cardids[i]);
        // Only 0 counts as deleted. An id the reply does not name yields -10000 and therefore
        // stays in the list.
        if (lastResult == 0)
            cardids.removeAt(i);
        else
            all = false;
    }
    return all;
}
