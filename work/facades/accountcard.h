#pragma once
#include "records/accountrecords.h"
#include "records/cardrecords.h"
#include "records/chatrecords.h"
#include "work/facades/facadelist.h"

#include <QStringList>

#include <cstdint>
#include <memory>

// The account, folder and card facades. Each writes LastMethodResult unless its comment says
// otherwise. Texts are empty, items null and lists nullopt when the call failed.

// Account.
std::unique_ptr<tagBindMobileParam> CtrlBindMobile(const QString& mobile, int authmode);
bool CtrlBindMail(const QString& mail);
bool CtrlUnBindMail(const QString& mail, const QString& password);
bool CtrlUnBindMobile(const QString& mobile, const QString& password);
std::unique_ptr<tagGetUserInfoParam> CtrlGetUserinfo();
bool CtrlUserNameCheck(const QString& username);
bool CtrlModifyuser(const QString& username, const QString& password);
bool CtrlModifyPwd(const QString& oldpass, const QString& newpass);
// Whether the SMS of a registration (type 0), recovery (1) or binding (2) has arrived: the
// service's code, a failure code (facade::FailureCode) when no usable reply came.
int CtrlGetMobileok(const QString& mobile, int type, const QString& authcode);
std::unique_ptr<tagSendPassauthcodeParam> CtrlSendPassauthcode(const QString& aid, int authmode);
bool CtrlAuthcodemodipass(const QString& aid, const QString& newpass);
// Opens an account (or, kind 2, asks for an SMS code): the service's code (0 or more is
// success), a failure code when no usable reply came. The reply's fields are copied into `p` whenever
// the reply holds an item.
int CtrlRegister(tagRegisterParam& p);
bool CtrlSetPhoto(const QString& photo);
// The base64 photo of a user (kind 0), a card (1) or a group (2); any other kind asks with no
// id. Never writes LastMethodResult, so a missing photo never words a window's message.
QString CtrlGetPhoto(const QString& id, int idkind);
// What the service said of a photo: whether it answered at all (a refusal is an answer, a
// request that got no reply is not), and the photo with the time the service stamped it.
struct tagPhotoAnswer {
    bool answered = false;
    QString photo;
    std::int64_t addtime = 0;
};
// As CtrlGetPhoto, with the answer's details.
tagPhotoAnswer CtrlGetPhotoAnswer(const QString& id, int idkind);
// The service's clock in ms, 0 on any failure; LastMethodResult only when a reply came.
std::int64_t CtrlGetServerTime();

// Folders.
FacadeList<tagEnumfoldParam> CtrlEnumfold();
QString CtrlCreatefold(const QString& foldname);
bool CtrlUpdatefoldname(const QString& foldid, const QString& foldname);
bool CtrlDeletefold(const QString& foldid);
// True whenever the service answered; LastMethodResult holds the service's code all the same.
bool CtrlAssignCardfolds(const QString& foldid, const QStringList& cardids);

// Cards.
class TSqliteMethod;
// The card cache of the logged-in user that CtrlBrowseCards_o searches offline; installed
// after login (not owned, null when there is none). Any thread may read it.
void SetBrowseCardCache(TSqliteMethod* cache);
// Removes the cards named by card id from that cache; nothing when none is installed.
void DeleteBrowseCardCacheIds(const QStringList& cardids);
// Files cards into that cache (a card the user has just entered, which the time-sorted list
// reads from the cache before the next sync brings it); nothing when none is installed.
void AddBrowseCardCacheCards(QList<tagBrowcard_oParam> cards);
// Mode above 0: the cached cards matching `like`, with no request and LastMethodResult left
// alone (folder and range do not apply). Otherwise a page of the collection online, searched
// by `like` when given, else filtered by `foldid`.
FacadeList<tagBrowcard_oParam> CtrlBrowseCards_o(int* total, int pageno, int countperpage, int range,
                                                 const QString& foldid, const QString& like, int mode);
FacadeList<tagEnumcard_n_oParam> CtrlEnumcard_n_o(int* total, int pageno, int countperpage, int source);
// The card's base64 logo; never writes LastMethodResult.
QString CtrlGetlogo(const QString& cardid);
std::unique_ptr<tagDownCardNewParam> CtrlDownCardNew(const QString& cardid, int cardclass, const QString& addtioninfo,
                                                     int flag);
FacadeList<tagEnumcard_sParam> CtrlEnumcard_s(int* total, int pageno, int countperpage);
std::unique_ptr<tagEnumcard_sParam> CtrlGetDefaultCard();
bool CtrlSetDefaultCard(const QString& cardid);
QString CtrlUploadCard_s(const QString& carddata, const QString& alias, const QString& tempid, int type);
QString CtrlUploadCard_c(const QString& carddata, int source, int type);
bool CtrlUpdateCard_s(const QString& cardid, const QString& carddata, int type);
bool CtrlUpdateCard_c(const QString& cardid, const QString& carddata, int type);
bool CtrlSetCardAlias(const QString& cardid, const QString& alias);
bool CtrlDeleteCards_s(const QString& cardid);
// `cardids` ends holding the ids that were not deleted.
bool CtrlDeleteCards_o(QStringList& cardids);
// Each line of `paids` becomes "id=code"; a recipient the reply does not name gets -911.
// -1001 (the recipient holds the card already) counts as success.
bool CtrlSendCard(const QString& cardid, QStringList& paids);
// As CtrlSendCard, -706 also accepted; with `examine` false the codes are not read and the
// result is whether the service answered.
bool CtrlForwardCards(const QString& cardid, QStringList& paids, bool examine);
// As CtrlSendCard with -1502 accepted; a recipient without a reply element keeps -10000.
bool CtrlSendCardForTemp(const QString& cardid, const QString& name, QStringList& paids);
bool CtrlReceiveCard(const QString& cardid, const QString& foldid, int action);
bool CtrlReplyCard(const QString& cardid, const QString& pcardid);
bool CtrlExcard(const QString& cardid, const QString& peercardid);
bool CtrlRequestex(const QString& cardid, const QString& peercardid, int source);
// The service's code (a failure code when no usable reply came).
int CtrlSetCardPublic(const QString& cardid, int flag);

// Chat history and chat files.
std::unique_ptr<tagGetChatSoureinfoParam> CtrlGetChatSoureinfo(const QString& chatfromid, int sendertype);
// The service's own method; no window asks for it yet.
FacadeList<tagEnumChatParam> CtrlEnumChat(int pageno, int countperpage, int flag, const QString& senderuserid,
                                          int startid);
// The group chat history under `path`; the chat id goes to "departid" when `department` is
// not 0, else to "groupid".
FacadeList<tagEnumGroupChatParam> CtrlEnumChatHistoryBy(int pageno, int countperpage, int flag, const QString& path,
                                                        const QString& chatid, int startid, int department);
// The service's methods by kind of conversation. The history window asks through
// CtrlEnumChatHistoryBy, so no window calls these yet.
FacadeList<tagEnumGroupChatParam> CtrlEnumGroupChatHistory(int pageno, int countperpage, int flag,
                                                           const QString& groupid, int startid);
FacadeList<tagEnumGroupChatParam> CtrlEnumDepartChatHistory(int pageno, int countperpage, int flag,
                                                            const QString& departid, int startid);
FacadeList<tagEnumGroupChatParam> CtrlEnumFixgroupChatHistory(int pageno, int countperpage, int flag,
                                                              const QString& groupid, int startid);
// Announces a chat file. `code` receives the reply code (203: the service holds the file
// already) or a failure code; LastMethodResult is left alone. The item whenever the reply holds one.
std::unique_ptr<tagUploadfileParam> CtrlUploadfile(int* code, const QString& filename, const QString& checkstr,
                                                   const QString& checkdata1, const QString& checkdata2);
