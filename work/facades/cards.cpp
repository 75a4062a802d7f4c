/*
 * Each Ctrl function turns one call on the card service into a plain return value: it fills a
 * method object's request, has a facade helper perform it and hands back a flag, text, item, list
 * or code. Deleting, sending and receiving also read the codes the reply gives per id, and store
 * such a code as the method result in place of the call's own. Browsing can search a shared
 * offline cache instead of asking the service; its pointer has to be installed first, and two
 * helpers remove and add cards in it.
 */
#include "work/facades/cards.h"
#include "work/facades/facademethod.h"

#include "core/store/cardcache.h"
#include "service/card/cardcontentmethods.h"
#include "service/card/cardmethods.h"
#include "service/cardlist/cardlistmethods.h"
#include "work/facade.h"

#include <atomic>

namespace {

// The batch code of `name`, stored as the last result.
int CodeOf(const TBaseMethod& m, const QString& name)
{
    // Ask only after Perform reported a reply. The callers' && sees to that, so after a failed
    // call the failure code Perform stored stays in place.
    const int code = m.GetReturnCodeOf(name);
    SetMethodResult(code);
    return code;
}

// Atomic because one thread may install the cache while others read it. Each reader loads it once
// into a local, so the null check and the call that follows use the same pointer.
std::atomic<TSqliteMethod*> g_BrowseCardCache{nullptr};

// Both update calls share one request layout and differ only in the method path, which the caller
// passes as a Latin-1 literal.
bool UpdateCard(const char* path, const QString& cardid, const QString& carddata, int type)
{
    With<TUpdateCardMethod> m(QString::fromLatin1(path));
    m.request = {cardid, carddata, type};
    return facade::Flag(m);
}

// `paids` goes in as plain ids and comes back rewritten with codes. When no reply came it is left
// as it was.
bool Send(With<TSendCardMethod>& m, QStringList& paids, const QList<int>& accepted, bool missingIsFailure)
{
    // The request takes its copy before ReadRecipientCodes rewrites `paids`; the other way round,
    // the service would be sent "id=code" lines.
    m.request.paids = paids;
    if (!facade::Perform(m).performed)
        return false;
    // Starts from the code Perform just stored, so a reply that yields no recipient code still
    // leaves a meaningful result to write back. With {0, -1001} accepted, replies of 0 for a and
    // -1001 for b give "a=0", "b=-1001" and true.
    int last = ThreadMethodResult;
    const bool all = ReadRecipientCodes(m, paids, accepted, missingIsFailure, last);
    SetMethodResult(last);
    return all;
}

}  // namespace

std::unique_ptr<tagDownCardNewParam> CtrlDownCardNew(const QString& cardid, int cardclass, const QString& addtioninfo,
                                                     int flag)
{
    With<TDownCardNewMethod> m;
    m.request.cardid = cardid;
    m.request.cardclass = cardclass;
    m.request.addtioninfo = addtioninfo;
    m.request.flag = flag;
    // The request type is fixed at 0; callers choose only the class and the flag.
    m.request.type = 0;
    return facade::Item(m);
}

FacadeList<tagEnumcard_sParam> CtrlEnumcard_s(int* total, int pageno, int countperpage)
{
    With<TEnumcard_sMethod> m;
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    return facade::List(m, total);
}

std::unique_ptr<tagEnumcard_sParam> CtrlGetDefaultCard()
{
    TGetDefaultCardMethod m;
    return facade::Item(m);
}

bool CtrlSetDefaultCard(const QString& cardid)
{
    With<TSetDefaultCardMethod> m;
    m.request.cardid = cardid;
    return facade::Flag(m);
}

QString CtrlUploadCard_s(const QString& carddata, const QString& alias, const QString& tempid, int type)
{
    With<TUploadCard_sMethod> m;
    m.request.carddata = carddata;
    m.request.alias = alias;
    m.request.tempid = tempid;
    m.request.type = type;
    // The new card's id is the only part of the reply item that callers get; an empty text means
    // the upload failed.
    return facade::Text(m, [](const tagUploadCard_sParam& c) { return c.cardid; });
}

QString CtrlUploadCard_c(const QString& carddata, int source, int type)
{
    With<TUploadCard_cMethod> m;
    m.request.carddata = carddata;
    m.request.source = source;
    m.request.type = type;
    return facade::Text(m, [](const tagUploadCard_cParam& c) { return c.cardid; });
}

bool CtrlUpdateCard_s(const QString& cardid, const QString& carddata, int type)
{
    return UpdateCard("updatecard_s", cardid, carddata, type);
}

bool CtrlUpdateCard_c(const QString& cardid, const QString& carddata, int type)
{
    return UpdateCard("updatecard_c", cardid, carddata, type);
}

bool CtrlSetCardAlias(const QString& cardid, const QString& alias)
{
    With<TSetCardAliasMethod> m;
    m.request = {cardid, alias};
    return facade::Flag(m);
}

bool CtrlDeleteCards_s(const QString& cardid)
{
    With<TDeleteCardMethod> m(QStringLiteral("deletecards_s"));
    // The method takes a list, so the single id is wrapped in one, and success is judged by that
    // id's own code, not by the code of the whole call.
    m.request = QStringList{cardid};
    return facade::Perform(m).performed && CodeOf(m, cardid) == 0;
}

bool CtrlDeleteCards_o(QStringList& cardids)
{
    TDeleteCardMethod m;
    m.MethodPath = QStringLiteral("deletecards_o");
    // The request here is the caller's own list, not a copy, so it has to stay alive and unchanged
    // until Perform returns. Only then does KeepUndeletedCards cut it down: {a, b} with b refused
    // ends as {b}.
    m.Params = &cardids;
    if (!facade::Perform(m).performed)
        return false;
    int last = ThreadMethodResult;
    const bool all = KeepUndeletedCards(m, cardids, last);
    SetMethodResult(last);
    return all;
}

bool CtrlSendCard(const QString& cardid, QStringList& paids)
{
    With<TSendCardMethod> m;
    m.request.cardid = cardid;
    m.request.autosend = 2;
    // The final true makes a recipient missing from the reply count as a failure.
    return Send(m, paids, {0, -1001}, true);
}

bool CtrlForwardCards(const QString& cardid, QStringList& paids, bool examine)
{
    With<TSendCardMethod> m(QStringLiteral("forwardcards"));
    m.request.cardid = cardid;
    m.request.autosend = 2;
    // Without examining, `paids` stays a list of plain ids, and OnFailure means a call that went
    // through leaves the earlier LastMethodResult standing. Callers must not read that value as
    // this call's code.
    if (!examine) {
        m.request.paids = paids;
        return facade::Perform(m, facade::ResultWrite::OnFailure).performed;
    }
    return Send(m, paids, {0, -1001, -706}, true);
}

bool CtrlSendCardForTemp(const QString& cardid, const QString& name, QStringList& paids)
{
    With<TSendCardMethod> m(QStringLiteral("sendcardfortemp"));
    m.request.cardid = cardid;
    m.request.name = name;
    m.request.autosend = -1;
    // Unlike the other two sends, a recipient the reply leaves out does not turn the result to
    // false, and -1001 is not among the accepted codes here.
    return Send(m, paids, {0, -1502}, false);
}

bool CtrlReceiveCard(const QString& cardid, const QString& foldid, int action)
{
    With<TReceiveCardMethod> m;
    // The record's order is card, action, folder, which differs from the parameter order. The list
    // holds one entry, so the code of `cardid` decides the result.
    m.request = {tagReceiveCardParam{cardid, action, foldid}};
    return facade::Perform(m).performed && CodeOf(m, cardid) == 0;
}

bool CtrlReplyCard(const QString& cardid, const QString& pcardid)
{
    With<TReplyCardMethod> m;
    m.request.cardid = cardid;
    m.request.pcardid = pcardid;
    return facade::Flag(m);
}

bool CtrlExcard(const QString& cardid, const QString& peercardid)
{
    With<TExcardMethod> m;
    m.request = {cardid, peercardid, QString()};
    return facade::Flag(m);
}

bool CtrlRequestex(const QString& cardid, const QString& peercardid, int source)
{
    With<TRequestexMethod> m;
    m.request.cardid = cardid;
    m.request.peercardid = peercardid;
    m.request.source = source;
    return facade::Flag(m);
}

int CtrlSetCardPublic(const QString& cardid, int flag)
{
    With<TSetCardPublicMethod> m;
    m.request = {cardid, flag};
    // Hands back the code itself instead of a flag, so a caller can tell one refusal from another.
    return facade::Code(m);
}

void SetBrowseCardCache(TSqliteMethod* cache)
{
    // Passing null takes the cache out of use: the two helpers below then do nothing and an
    // offline browse returns nullopt. The cache's lifetime stays with the caller.
    g_BrowseCardCache = cache;
}

void DeleteBrowseCardCacheIds(const QStringList& cardids)
{
    if (TSqliteMethod* cache = g_BrowseCardCache; cache && !cardids.isEmpty())
        cache->DeleteCardsByIds(cardids, CardKey::CardId);
}

void AddBrowseCardCacheCards(QList<tagBrowcard_oParam> cards)
{
    if (TSqliteMethod* cache = g_BrowseCardCache; cache && !cards.isEmpty())
        cache->InsertCards(cards);
}

FacadeList<tagBrowcard_oParam> CtrlBrowseCards_o(int* total, int pageno, int countperpage, int range,
                                                 const QString& foldid, const QString& like, int mode)
{
    // The sign of `mode` picks the source: 1 searches the cache, while 0 or below goes online and
    // is sent as the sort type.
    if (mode > 0) {
        TSqliteMethod* cache = g_BrowseCardCache;
        int found = 0;
        auto cards = cache ? cache->SearchCards(found, pageno, countperpage, like) : std::nullopt;
        // nullopt means there is no cache or its search gave no result, and `total` is then
        // untouched. A search that matches nothing but yields a list still returns that list,
        // empty.
        if (!cards)
            return std::nullopt;
        if (total)
            *total = found;
        std::vector<std::unique_ptr<tagBrowcard_oParam>> list;
        list.reserve(cards->size());
        // Each card is moved into its own heap record because the online path returns owned
        // pointers too; the cached list is a local and is not needed afterwards.
        for (tagBrowcard_oParam& card : *cards)
            list.push_back(std::make_unique<tagBrowcard_oParam>(std::move(card)));
        return list;
    }
    With<TBrowcards_oMethod> m;
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    m.request.range = range;
    m.request.foldid = foldid;
    m.request.like = like;
    m.request.sorttype = mode;
    return facade::List(m, total);
}

FacadeList<tagEnumcard_n_oParam> CtrlEnumcard_n_o(int* total, int pageno, int countperpage, int source)
{
    With<TEnumcard_n_oMethod> m;
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    m.request.source = source;
    return facade::List(m, total);
}

QString CtrlGetlogo(const QString& cardid)
{
    With<TGetlogoMethod> m;
    m.request.cardid = cardid;
    // Never keeps a logo fetch from overwriting the code of an operation the caller may still want
    // to read. A failed fetch and a card without a logo both come back as an empty text.
    auto item = facade::Item(m, facade::ResultWrite::Never);
    return item ? item->logo : QString();
}
