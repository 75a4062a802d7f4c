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
    QString name101py;       // full pinyin of the name (the card cache fills it)
    QString namepy;          // pinyin initials of the name
    QString company102;
    QString companyallpy;
    QString companypy;
    QString userid;
    int cardtype = 0;        // bit 0x10: picture card
    int type = 0;
    int source = 0;
    QString cardxml;
    std::shared_ptr<QList<tagViewCardRemarknewParam>> remarks;  // kept by the collection page
    std::int64_t lasttime = 0;
    std::int64_t lastinteracttime = 0;
    std::int64_t receivetime = 0;
    std::int64_t replytime = 0;
    int vpi = 0;
    int signcount = 0;
    int changed = 0;
    QString timetext;
    QStringList mails;       // empty when the reply had none
};

// Item of "getdeletelist": a card id or an exchange id, by the list's freshclass.
struct tagGetdeletelistParam {
    QString id;
    std::int64_t lasttime = 0;
};
