/*
 * Carries account, folder, card and chat calls to the service and reduces each reply to a bool,
 * code, text, item or list. A function fills a method object on the stack, using With where it
 * needs a request of its own, and runs it through a facade helper. Batch calls take a second step
 * after Perform: codes per card or recipient are read from the same method object and recorded as
 * the last result. Browsing can instead read a shared cache, which must be installed first through
 * SetBrowseCardCache; the functions that add and delete cached cards use the same pointer.
 */
#include "work/facades/accountcard.h"
#include "work/facades/facademethod.h"

#include "core/store/cardcache.h"
#include "service/account/accountmethods.h"
#include "service/card/cardcontentmethods.h"
#include "service/card/cardmethods.h"
#include "service/cardlist/cardlistmethods.h"
#include "service/chat/chatmethods.h"
#include "work/facade.h"

#include <atomic>

namespace {

// The batch code of `name`, stored as the last result.
int CodeOf(const TBaseMethod& m, const QString& name)
{
    // The code belongs to one name in the reply, so `m` must have been performed first; callers
    // ensure that with the order of their `&&`.
    const int code = m.GetReturnCodeOf(name);
    SetMethodResult(code);
    return code;
}

// The atomic protects the pointer, not the object behind it. A thread that has loaded it goes on
// using that cache after another is installed, so the owner must keep the old one alive until such
// calls have ended.
std::atomic<TSqliteMethod*> g_BrowseCardCache{nullptr};

bool UpdateCard(const char* path, const QString& cardid, const QString& carddata, int type)
{
    // The path is read as Latin-1, and it is all that tells the _s and _c updates apart.
    With<TUpdateCardMethod> m(QString::fromLatin1(path));
    m.request = {cardid, carddata, type};
    return facade::Flag(m);
}

bool Send(With<TSendCardMethod>& m, QStringList& paids, const QList<int>& accepted, bool missingIsFailure)
{
    // The request takes the bare ids before ReadRecipientCodes rewrites `paids` as "id=code"
    // lines. A list that has been through here can't be sent again as it is; when the request is
    // not performed, it is left unchanged.
    m.request.paids = paids;
    if (!facade::Perform(m).performed)
        return false;
    // Starts from the result now recorded for this thread, so if ReadRecipientCodes leaves `last`
    // alone, the same value is written back.
    int last = ThreadMethodResult;
    const bool all = ReadRecipientCodes(m, paids, accepted, missingIsFailure, last);
    SetMethodResult(last);
    return all;
}

}  // namespace

std::unique_ptr<tagBindMobileParam> CtrlBindMobile(const QString& mobile, int authmode)
{
    With<TBindMobileMethod> m;
    m.request.mobile = mobile;
    m.request.authmode = authmode;
    return facade::Item(m);
}

bool CtrlBindMail(const QString& mail)
{
    With<TBindMailMethod> m;
    m.request.mail = mail;
    return facade::Flag(m);
}

bool CtrlUnBindMail(const QString& mail, const QString& password)
{
    With<TUnBindMailMethod> m;
    m.request = {mail, password};
    return facade::Flag(m);
}

bool CtrlUnBindMobile(const QString& mobile, const QString& password)
{
    With<TUnBindMobileMethod> m;
    m.request = {mobile, password};
    return facade::Flag(m);
}

std::unique_ptr<tagGetUserInfoParam> CtrlGetUserinfo()
{
    TGetUserinfoMethod m;
    return facade::Item(m);
}

bool CtrlUserNameCheck(const QString& username)
{
    With<TUserNameCheckMethod> m;
    m.request.username = username;
    return facade::Flag(m);
}

bool CtrlModifyuser(const QString& username, const QString& password)
{
    With<TModifyuserMethod> m;
    m.request.username = username;
    m.request.password = password;
    return facade::Flag(m);
}

bool CtrlModifyPwd(const QString& oldpass, const QString& newpass)
{
    With<TModifyPwdMethod> m;
    // Old password first, then new: both are texts filled by position, so the compiler would not
    // notice a swap.
    m.request = {oldpass, newpass};
    return facade::Flag(m);
}

int CtrlGetMobileok(const QString& mobile, int type, const QString& authcode)
{
    With<TGetMobileokMethod> m;
    m.request = {mobile, type, authcode};
    return facade::Code(m);
}

std::unique_ptr<tagSendPassauthcodeParam> CtrlSendPassauthcode(const QString& aid, int authmode)
{
    With<TSendPassauthcodeMethod> m;
    m.request.aid = aid;
    m.request.authmode = authmode;
    return facade::Item(m);
}

bool CtrlAuthcodemodipass(const QString& aid, const QString& newpass)
{
    With<TAuthcodemodipassMethod> m;
    m.request.aid = aid;
    m.request.newpass = newpass;
    return facade::Flag(m);
}

int CtrlRegister(tagRegisterParam& p)
{
    TRegisterMethod m;
    // The method works on the caller's own struct, so `p` is the request and later also receives
    // the reply. Copying waits until Perform has returned, when the request no longer needs the
    // old values.
    m.Params = &p;
    const facade::Reply r = facade::Perform(m);
    if (r.performed) {
        // An item is copied whatever the code says, so filled fields are no sign of success; the
        // caller must judge by the returned code.
        if (auto item = m.GetItem(0)) {
            p.userid = item->userid;
            p.authcode = item->authcode;
            p.sendmobile = item->sendmobile;
            p.userno = item->userno;
        }
    }
    return r.code;
}

bool CtrlSetPhoto(const QString& photo)
{
    With<TSetPhotoMethod> m;
    m.request.photo = photo;
    return facade::Flag(m);
}

QString CtrlGetPhoto(const QString& id, int idkind)
{
    // An empty text may mean a refusal, no reply or no photo; CtrlGetPhotoAnswer tells the first
    // two apart.
    return CtrlGetPhotoAnswer(id, idkind).photo;
}

tagPhotoAnswer CtrlGetPhotoAnswer(const QString& id, int idkind)
{
    With<TGetPhotoMethod> m;
    // The order must match the kinds: 0 userid, 1 cardid, 2 groupid. Kind 1 with id "c" fills
    // cardid and leaves the other two untouched.
    QString* const idFields[] = {&m.request.userid, &m.request.cardid, &m.request.groupid};
    if (idkind >= 0 && idkind < 3)
        *idFields[idkind] = id;
    const facade::Reply reply = facade::Perform(m, facade::ResultWrite::Never);
    tagPhotoAnswer answer;
    // Set before the code is looked at, so a refusal such as -5 returns answered true with an
    // empty photo and addtime 0.
    answer.answered = reply.performed;
    if (!reply.performed || reply.code != 0)
        return answer;
    if (const auto item = m.GetItem(0)) {
        answer.photo = item->photo;
        answer.addtime = item->addtime;
    }
    return answer;
}

std::int64_t CtrlGetServerTime()
{
    TGetServerTime m;
    auto item = facade::Item(m, facade::ResultWrite::OnReply);
    // Null turns into 0, so callers must treat 0 as "no time known" and not as a clock reading.
    return item ? *item : 0;
}

FacadeList<tagEnumfoldParam> CtrlEnumfold()
{
    TEnumfoldMethod m;
    return facade::List(m);
}

QString CtrlCreatefold(const QString& foldname)
{
    With<TCreatefoldMethod> m;
    m.request.foldname = foldname;
    return facade::Text(m, [](const tagCreatefoldParam& f) { return f.foldid; });
}

bool CtrlUpdatefoldname(const QString& foldid, const QString& foldname)
{
    With<TUpdatefoldnameMethod> m;
    m.request.foldid = foldid;
    m.request.foldname = foldname;
    return facade::Flag(m);
}

bool CtrlDeletefold(const QString& foldid)
{
    With<TDeletefoldMethod> m;
    m.request.foldid = foldid;
    return facade::Flag(m);
}

bool CtrlAssignCardfolds(const QString& foldid, const QStringList& cardids)
{
    With<TAssignCardfoldsMethod> m;
    m.request = {foldid, cardids};
    return facade::Perform(m).performed;
}

std::unique_ptr<tagDownCardNewParam> CtrlDownCardNew(const QString& cardid, int cardclass, const QString& addtioninfo,
                                                     int flag)
{
    With<TDownCardNewMethod> m;
    m.request.cardid = cardid;
    m.request.cardclass = cardclass;
    m.request.addtioninfo = addtioninfo;
    m.request.flag = flag;
    // Fixed here; callers can't choose it.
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
    // One card goes out as a batch of one, and its own code decides the result. If the reply gives
    // this card -5, the function returns false and -5 is recorded. When Perform fails, CodeOf is
    // skipped and so can't overwrite the failure.
    m.request = QStringList{cardid};
    return facade::Perform(m).performed && CodeOf(m, cardid) == 0;
}

bool CtrlDeleteCards_o(QStringList& cardids)
{
    TDeleteCardMethod m;
    m.MethodPath = QStringLiteral("deletecards_o");
    // Points at the caller's list, so the ids must stay intact until Perform returns; only then
    // does KeepUndeletedCards cut the list down. With a, b and c sent and b refused, the caller is
    // left with b alone and can pass the list in again.
    m.Params = &cardids;
    if (!facade::Perform(m).performed)
        return false;
    // Seeded as in Send, from the result recorded for this thread.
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
    // Recipients 7 and 8 answered with 0 and -1001 give true and the lines "7=0" and "8=-1001". A
    // recipient the reply leaves out makes the result false.
    return Send(m, paids, {0, -1001}, true);
}

bool CtrlForwardCards(const QString& cardid, QStringList& paids, bool examine)
{
    With<TSendCardMethod> m(QStringLiteral("forwardcards"));
    m.request.cardid = cardid;
    m.request.autosend = 2;
    // The ids stay bare on this path, as no codes are read into the list, and true says nothing
    // about single recipients. The result is recorded on failure only, so after true
    // LastMethodResult may still hold an earlier call's code.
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
    // The last argument keeps a recipient missing from the reply from counting as a failure. A
    // true result therefore doesn't prove that each one was answered; look for lines ending in
    // "=-10000".
    return Send(m, paids, {0, -1502}, false);
}

bool CtrlReceiveCard(const QString& cardid, const QString& foldid, int action)
{
    With<TReceiveCardMethod> m;
    // A batch of one, read back by card id. The record takes action before foldid, the reverse of
    // this function's parameters.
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
    // The third field goes out empty; this facade gives callers no way to set it.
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
    return facade::Code(m);
}

std::unique_ptr<tagGetChatSoureinfoParam> CtrlGetChatSoureinfo(const QString& chatfromid, int sendertype)
{
    With<TGetChatSoureinfoMethod> m;
    m.request.chatfromid = chatfromid;
    m.request.sendertype = sendertype;
    return facade::Item(m);
}

FacadeList<tagEnumChatParam> CtrlEnumChat(int pageno, int countperpage, int flag, const QString& senderuserid,
                                          int startid)
{
    With<TEnumChatMethod> m;
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    m.request.flag = flag;
    m.request.senderuserid = senderuserid;
    m.request.startid = startid;
    return facade::List(m);
}

FacadeList<tagEnumGroupChatParam> CtrlEnumChatHistoryBy(int pageno, int countperpage, int flag, const QString& path,
                                                        const QString& chatid, int startid, int department)
{
    With<TEnumGroupChatMethod> m(path);
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    m.request.flag = flag;
    // The id is stored in groupid even for a department; isdepart decides which name it is sent
    // under, so the two must be set together. Any non-zero `department` becomes 1, for example 5
    // or -1.
    m.request.groupid = chatid;
    m.request.startid = startid;
    m.request.isdepart = department != 0 ? 1 : 0;
    return facade::List(m);
}

FacadeList<tagEnumGroupChatParam> CtrlEnumGroupChatHistory(int pageno, int countperpage, int flag,
                                                           const QString& groupid, int startid)
{
    return CtrlEnumChatHistoryBy(pageno, countperpage, flag, QStringLiteral("enumgroupchat"), groupid, startid, 0);
}

FacadeList<tagEnumGroupChatParam> CtrlEnumDepartChatHistory(int pageno, int countperpage, int flag,
                                                            const QString& departid, int startid)
{
    // The closing 1 must go with this path: with 0 the department's id would be sent as a group
    // id. The other two wrappers pass 0.
    return CtrlEnumChatHistoryBy(pageno, countperpage, flag, QStringLiteral("enumdepartchat"), departid, startid, 1);
}

FacadeList<tagEnumGroupChatParam> CtrlEnumFixgroupChatHistory(int pageno, int countperpage, int flag,
                                                              const QString& groupid, int startid)
{
    return CtrlEnumChatHistoryBy(pageno, countperpage, flag, QStringLiteral("enumfixgroupchat"), groupid, startid, 0);
}

std::unique_ptr<tagUploadfileParam> CtrlUploadfile(int* code, const QString& filename, const QString& checkstr,
                                                   const QString& checkdata1, const QString& checkdata2)
{
    With<TUploadfileMethod> m;
    m.request.filename = filename;
    m.request.checkstr = checkstr;
    m.request.checkdata1 = checkdata1;
    m.request.checkdata2 = checkdata2;
    const facade::Reply r = facade::Perform(m, facade::ResultWrite::Never);
    // `code` may be null when the caller doesn't need it; otherwise it is set on success and
    // failure alike.
    if (code)
        *code = r.code;
    // The item comes back whatever the code, so a reply of 203 with an item returns that item.
    // Null can mean a failed request or a reply without an item, and only the code tells which.
    return r.performed ? m.GetItem(0) : nullptr;
}

void SetBrowseCardCache(TSqliteMethod* cache)
{
    // Only the pointer is swapped; the previous cache is not deleted. Install null before
    // destroying a cache, so that later calls don't pick it up.
    g_BrowseCardCache = cache;
}

void DeleteBrowseCardCacheIds(const QStringList& cardids)
{
    // The pointer is loaded once into a local, so the null check and the call use the same cache
    // even if another thread installs a different one in between.
    if (TSqliteMethod* cache = g_BrowseCardCache; cache && !cardids.isEmpty())
        cache->DeleteCardsByIds(cardids, CardKey::CardId);
}

void AddBrowseCardCacheCards(QList<tagBrowcard_oParam> cards)
{
    // Loaded once, as in DeleteBrowseCardCacheIds. The list is this function's own copy, so
    // changes made to it during the insert don't reach the caller.
    if (TSqliteMethod* cache = g_BrowseCardCache; cache && !cards.isEmpty())
        cache->InsertCards(cards);
}

FacadeList<tagBrowcard_oParam> CtrlBrowseCards_o(int* total, int pageno, int countperpage, int range,
                                                 const QString& foldid, const QString& like, int mode)
{
    // `mode` has two roles: above 0 it selects the cache and its exact value no longer matters,
    // while 0 or below goes to the service as sorttype. Mode 1 therefore sends no request.
    if (mode > 0) {
        TSqliteMethod* cache = g_BrowseCardCache;
        int found = 0;
        // A missing cache and a failed search both end as nullopt, with `total` untouched. A
        // search that matches nothing but returns a list is a success and yields an empty list.
        auto cards = cache ? cache->SearchCards(found, pageno, countperpage, like) : std::nullopt;
        if (!cards)
            return std::nullopt;
        // The count comes from the search, not from the size of the page returned.
        if (total)
            *total = found;
        // The cache returns cards by value but the result holds pointers, so each card is moved
        // into its own allocation. That empties `cards`, which is local and not read again.
        std::vector<std::unique_ptr<tagBrowcard_oParam>> list;
        list.reserve(cards->size());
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
    auto item = facade::Item(m, facade::ResultWrite::Never);
    // Empty text stands for a failed call as well as for a card whose logo is empty.
    return item ? item->logo : QString();
}
