#pragma once
#include "records/cardrecords.h"
#include "service/base/methodof.h"

#include <QStringList>

#include <variant>

// Card folders, the user's own cards and the exchange of cards. Methods without a Parse
// answer with a code only; "code per id" methods answer in a batch, one element per id
// (read with GetReturnCodeOf).

// "enumfold": every folder; no request members.
class TEnumfoldMethod : public TMethodOf<std::monostate, tagEnumfoldParam> {
public:
    TEnumfoldMethod();

protected:
    std::unique_ptr<tagEnumfoldParam> Parse(const Json::Value& v) override;
};

// "createfold": the new folder's id comes back.
class TCreatefoldMethod : public TMethodOf<tagCreatefoldParam> {
public:
    TCreatefoldMethod();

protected:
    void Fill(Json::Value& r, const tagCreatefoldParam& p) override;
    std::unique_ptr<tagCreatefoldParam> Parse(const Json::Value& v) override;
};

// "updatefoldname".
class TUpdatefoldnameMethod : public TMethodOf<tagUpdatefoldnameParam> {
public:
    TUpdatefoldnameMethod();

protected:
    void Fill(Json::Value& r, const tagUpdatefoldnameParam& p) override;
};

// "deletefold".
class TDeletefoldMethod : public TMethodOf<tagDeletefoldParam> {
public:
    TDeletefoldMethod();

protected:
    void Fill(Json::Value& r, const tagDeletefoldParam& p) override;
};

// "assigncardfolds": "cardids" is always an array, [] for no cards.
class TAssignCardfoldsMethod : public TMethodOf<tagAssignCardfoldsParam> {
public:
    TAssignCardfoldsMethod();

protected:
    void Fill(Json::Value& r, const tagAssignCardfoldsParam& p) override;
};

// "enumcard_s": the user's own cards; tcount gives the total.
class TEnumcard_sMethod : public TMethodOf<tagEnumcard_sParam> {
public:
    TEnumcard_sMethod();

protected:
    void Fill(Json::Value& r, const tagEnumcard_sParam& p) override;
    std::unique_ptr<tagEnumcard_sParam> Parse(const Json::Value& v) override;
};

// "getdefaultcard": one own card with its "autoreply"; no request members.
class TGetDefaultCardMethod : public TMethodOf<std::monostate, tagEnumcard_sParam> {
public:
    TGetDefaultCardMethod();

protected:
    std::unique_ptr<tagEnumcard_sParam> Parse(const Json::Value& v) override;
};

// "setdefaultcard".
class TSetDefaultCardMethod : public TMethodOf<tagSetDefaultCardParam> {
public:
    TSetDefaultCardMethod();

protected:
    void Fill(Json::Value& r, const tagSetDefaultCardParam& p) override;
};

// "setcardalias".
class TSetCardAliasMethod : public TMethodOf<tagSetCardAliasParam> {
public:
    TSetCardAliasMethod();

protected:
    void Fill(Json::Value& r, const tagSetCardAliasParam& p) override;
};

// "setcardpublic".
class TSetCardPublicMethod : public TMethodOf<tagSetCardPublicParam> {
public:
    TSetCardPublicMethod();

protected:
    void Fill(Json::Value& r, const tagSetCardPublicParam& p) override;
};

// "uploadcard_s": stores one of the user's own cards; its id comes back.
class TUploadCard_sMethod : public TMethodOf<tagUploadCard_sParam> {
public:
    TUploadCard_sMethod();

protected:
    void Fill(Json::Value& r, const tagUploadCard_sParam& p) override;
    std::unique_ptr<tagUploadCard_sParam> Parse(const Json::Value& v) override;
};

// "uploadcard_c": stores a card made for someone else in the collection.
class TUploadCard_cMethod : public TMethodOf<tagUploadCard_cParam> {
public:
    TUploadCard_cMethod();

protected:
    void Fill(Json::Value& r, const tagUploadCard_cParam& p) override;
    std::unique_ptr<tagUploadCard_cParam> Parse(const Json::Value& v) override;
};

// Replaces a card's XML. The facades set the path: "updatecard_s" for an own card,
// "updatecard_c" for a card of the collection.
class TUpdateCardMethod : public TMethodOf<tagUpdateCardParam> {
public:
    TUpdateCardMethod();

protected:
    void Fill(Json::Value& r, const tagUpdateCardParam& p) override;
};

// Deletes cards; Params is the list of card ids. The facades set the path:
// "deletecards_s" for own cards, "deletecards_o" for cards of the collection. Code per id.
class TDeleteCardMethod : public TMethodOf<QStringList> {
public:
    TDeleteCardMethod();

protected:
    void Fill(Json::Value& r, const QStringList& cardids) override;
};

// "sendcard"; also run as "forwardcards" and "sendcardfortemp". Code per recipient id.
class TSendCardMethod : public TMethodOf<tagSendCardParam> {
public:
    TSendCardMethod();

protected:
    void Fill(Json::Value& r, const tagSendCardParam& p) override;
};

// "receivecard": answers received exchange requests, one entry of "actions" per record.
// Code per card id.
class TReceiveCardMethod : public TMethodOf<QList<tagReceiveCardParam>> {
public:
    TReceiveCardMethod();

protected:
    void Fill(Json::Value& r, const QList<tagReceiveCardParam>& answers) override;
};

// "replycard".
class TReplyCardMethod : public TMethodOf<tagReplyCardParam> {
public:
    TReplyCardMethod();

protected:
    void Fill(Json::Value& r, const tagReplyCardParam& p) override;
};

// "requestex": asks for an exchange.
class TRequestexMethod : public TMethodOf<tagRequestexParam> {
public:
    TRequestexMethod();

protected:
    void Fill(Json::Value& r, const tagRequestexParam& p) override;
};

// "excard": exchanges directly.
class TExcardMethod : public TMethodOf<tagExcardParam> {
public:
    TExcardMethod();

protected:
    void Fill(Json::Value& r, const tagExcardParam& p) override;
};

// What the facades make of the per-recipient codes of "sendcard", "forwardcards" and
// "sendcardfortemp": each line of `paids` becomes "id=code"; an id the reply does not name
// gets -911 when `missingIsFailure`, else -10000. The last code goes to `lastResult`.
// True when every code is one of `accepted`.
bool ReadRecipientCodes(const TBaseMethod& method, QStringList& paids, const QList<int>& accepted,
                        bool missingIsFailure, int& lastResult);

// What the facade of "deletecards_o" makes of the per-card codes: the ids deleted (code 0)
// are removed from `cardids`, so the list keeps the cards that are still there. The last
// code read (the lines are read from the last to the first) goes to `lastResult`. True when
// every card was deleted.
bool KeepUndeletedCards(const TBaseMethod& method, QStringList& cardids, int& lastResult);
