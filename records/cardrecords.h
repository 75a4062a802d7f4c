#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

struct tagViewCardRemarknewParam;

// One card of the collection: request and item of "browcards_o", item of the two
// re-update lists and row of the card cache.
struct tagBrowcard_oParam {
    int pageno = 0;
    int range = 0;
    int countperpage = 0;
    QString foldid;
    QString like;
    int sorttype = 0;
    QString exid;
    QString cardid;
    QString name101;
    QString name101py;  // full pinyin of the name (the card cache fills it)
    QString namepy;     // pinyin initials of the name
    QString company102;
    QString companyallpy;
    QString companypy;
    QString userid;
    int cardtype = 0;  // bit 0x10: picture card
    int type = 0;
    int source = 0;
    QString cardxml;
    std::shared_ptr<QList<tagViewCardRemarknewParam>> remarks;  // kept by the collection page
    int remarksCode = 0;  // kept by the collection page: the code of a remark read that failed, else 0
    std::int64_t lasttime = 0;
    std::int64_t lastinteracttime = 0;
    std::int64_t receivetime = 0;
    std::int64_t replytime = 0;
    int vpi = 0;
    int signcount = 0;
    int changed = 0;
    QString timetext;
    QStringList mails;  // empty when the reply had none
};

// Item of "getdeletelist": a card id or an exchange id, by the list's freshclass.
struct tagGetdeletelistParam {
    QString id;
    std::int64_t lasttime = 0;
};

// Card and folder methods.

// Item of "enumfold": one card folder.
struct tagEnumfoldParam {
    QString foldid;
    QString foldname;
    int cardcount = 0;
    int type = 0;
};

// "createfold": the new folder's name in, its id out.
struct tagCreatefoldParam {
    QString foldname;
    QString foldid;
};

// "updatefoldname".
struct tagUpdatefoldnameParam {
    QString foldname;
    QString foldid;
};

// "deletefold".
struct tagDeletefoldParam {
    QString foldid;
};

// "assigncardfolds": moves cards into a folder.
struct tagAssignCardfoldsParam {
    QString foldid;
    QStringList cardids;
};

// Request and item of "enumcard_s" (the user's own cards), item of "getdefaultcard".
struct tagEnumcard_sParam {
    int pageno = 0;  // 0 with countperpage 0: every card
    int countperpage = 0;
    QString cardid;
    QString alias;
    int cardtype = 0;  // bit 0x10: picture card
    int source = 0;
    int status = 0;
    int signcount = 0;
    std::int64_t inputtime = 0;
    std::int64_t lasttime = 0;
    int autoreply = 0;  // "getdefaultcard" only
    QString cardxml;    // kept by the own-cards page once downloaded
};

// "setdefaultcard".
struct tagSetDefaultCardParam {
    QString cardid;
};

// "setcardalias".
struct tagSetCardAliasParam {
    QString cardid;
    QString alias;
};

// "setcardpublic".
struct tagSetCardPublicParam {
    QString cardid;
    int flag = 1;
};

// "uploadcard_s": one of the user's own cards; the stored card's id comes back.
struct tagUploadCard_sParam {
    QString carddata;  // card XML
    QString alias;
    int type = 0;
    QString tempid;
    QString cardid;
};

// "uploadcard_c": a card made for someone else, stored in the collection.
struct tagUploadCard_cParam {
    QString carddata;
    int type = 0;
    int source = 0;
    QString cardid;
};

// "updatecard_s" and "updatecard_c": a card's new XML.
struct tagUpdateCardParam {
    QString cardid;
    QString carddata;
    int type = 0;
};

// "sendcard", "forwardcards", "sendcardfortemp". The facades write each recipient's result
// back into paids as "id=code".
struct tagSendCardParam {
    QString cardid;
    QString name;  // sent only when not empty
    QStringList paids;
    int autosend = 0;  // sent only when 0 or greater
};

// One answer to a received exchange request ("receivecard").
struct tagReceiveCardParam {
    QString cardid;
    int action = 0;  // 0 accept, 1 refuse
    QString foldid;  // the folder that receives an accepted card
};

// "replycard".
struct tagReplyCardParam {
    QString pcardid;  // the card of the collection that is answered
    QString cardid;   // the user's own card sent in reply
};

// "requestex": asks for an exchange.
struct tagRequestexParam {
    QString cardid;
    QString peercardid;
    QString remark;
    QString cardremark;
    int source = 0;
};

// "excard": exchanges directly.
struct tagExcardParam {
    QString cardid;
    QString peercardid;
    QString cardremark;
};

// Card content methods.

// Request and item of "downcard": one card as card XML.
struct tagDownCardNewParam {
    QString carddata;  // "" when the reply has none
    int cardtype = 0;  // bit 0x10: picture card, converted before use
    int hasex = 0;
    int signcount = 0;
    QString cardid;
    int flag = 0;
    int type = 0;
    int cardclass = 0;
    QString addtioninfo;
};

// One item of a card in "getcardinfos" / "getexcardinfos".
struct tagCardItemParam {
    QString allpinhz;
    QString allpy;
    QString attri;
    QString firstpy;
    QString itemid;
    QString itemvalue;
    QString nospacevalue;
    QString parentitemid;
    int displaytype = 0;
    int itemtype = 0;  // item kind code: 101 name, 102 company, ...
    int side = 0;
};

// One large data block of a card.
struct tagBigdatasItemParam {
    QString attr;
    QString bigdataid;
    QString data;
    int type = 0;
};

// One side picture of a card.
struct tagImagesItemParam {
    QString bigdataid;
    QString data;
    int side = 0;
};

// Item of "getcardinfos" and "getexcardinfos" (the exchange fields only from the latter).
// The three lists are empty when the reply had none.
struct tagGetCardInfosParam {
    QString alias;
    QString cardid;
    QString precarid;
    QString userid;
    int cardtype = 0;
    int signcount = 0;
    int source = 0;
    int status = 0;
    std::int64_t inputtime = 0;
    std::int64_t lasttime = 0;
    QList<tagCardItemParam> items;
    QList<tagBigdatasItemParam> bigdatas;
    QList<tagImagesItemParam> images;
    std::int64_t peerlasttime = 0;
    QString peeruserid;
    QString acceptaid;
    std::int64_t exdate = 0;
    QString exid;
};

// Card list, sync and template methods.

// Request and item of "enumcard_n_o": a card that waits for the user's answer.
struct tagEnumcard_n_oParam {
    int pageno = 0;
    int countperpage = 0;
    int source = 0;  // request: the source filter (-1 everything); item: the card's source
    QString cardid;
    QString name101;
    QString company102;
    QString remark;
    int signcount = 0;
    std::int64_t sendtime = 0;
    int vpi = 0;
};

// Request of "getreupdatelist" and "getdeletelist": changes after starttime.
struct tagGetreupdatelistParam {
    std::int64_t starttime = 0;
    std::int64_t endtime = 0;
    int pageno = 0;
    int countperpage = 0;
    int freshclass = 0;  // 2 card ids, 3 exchange ids (deletions); 102 changed cards
};

// Request of "getreupdateother".
struct tagGetreupdateotherParam {
    std::int64_t starttime = 0;
    std::int64_t endtime = 0;
    int pageno = 0;
    int countperpage = 0;
};

// "getlogo": a card's logo picture.
struct tagGetlogoParam {
    QString logo;  // base64
    QString cardid;
};

// Request and item of "browtemp": one card template.
struct tagBrowTempParam {
    QString tempid;
    QString name;
    int temptype = 0;
    int pageno = 0;
};

// "downloadtemp".
struct tagDownloadTempParam {
    QString tempid;
    QString tempdata;
};
