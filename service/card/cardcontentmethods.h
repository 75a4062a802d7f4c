#pragma once
#include "records/cardrecords.h"
#include "service/base/methodof.h"

#include <QStringList>

// The content of cards: one card as card XML, or many as structured records.

// "downcard": one card's XML and a few facts about it.
class TDownCardNewMethod : public TMethodOf<tagDownCardNewParam> {
public:
    TDownCardNewMethod();

protected:
    void Fill(Json::Value& r, const tagDownCardNewParam& p) override;
    std::unique_ptr<tagDownCardNewParam> Parse(const Json::Value& v) override;
};

// "getcardinfos": many cards as records. Params is the list of card ids; left at its
// default (no ids) it sends "cardids" as [].
class TGetCardInfosMethod : public TMethodOf<QStringList, tagGetCardInfosParam> {
public:
    TGetCardInfosMethod();

protected:
    void Fill(Json::Value& r, const QStringList& cardids) override;
    std::unique_ptr<tagGetCardInfosParam> Parse(const Json::Value& v) override;
};

// "getexcardinfos": exchanged cards as records, exchange fields included. Params is the
// list of exchange ids; left at its default it sends "exids" as [].
class TGetExcardinfosMethod : public TMethodOf<QStringList, tagGetCardInfosParam> {
public:
    TGetExcardinfosMethod();

protected:
    void Fill(Json::Value& r, const QStringList& exids) override;
    std::unique_ptr<tagGetCardInfosParam> Parse(const Json::Value& v) override;
};
