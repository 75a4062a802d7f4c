#pragma once
#include "records/cardrecords.h"
#include "work/facades/facadelist.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The cards' facades: the collection online and in the offline card cache, the user's own
// cards, sending, receiving and exchanging cards.
// Each writes LastMethodResult unless its comment says otherwise. Texts are empty, items null and
// lists nullopt when the call failed.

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
