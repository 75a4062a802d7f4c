#pragma once
#include "records/cardrecords.h"
#include "work/facades/facadelist.h"

#include <QString>

#include <memory>

// The records of the card exchange operations (ExchangeOps), one per operation, so reading
// another operation's result does not compile. A record is shared by the window and the thread
// (std::shared_ptr): the window fills the inputs, the thread writes the outputs, and the window
// reads them only after the report. Lists are nullopt and records null when the service gave
// none.

// The record of an operation that calls one service method: the method's own request record
// (in) and the operation's result (out).
template <class Request, class Result>
struct tagExchangeMethodOp {
    Request request;  // in
    Result result{};  // out
};

// SendCard and SendAsTemplate: card request.cardid to request.paids, SendAsTemplate with the
// note request.name; the success flag 1/0. Each line of request.paids is left as "id=code".
using tagSendCard = tagExchangeMethodOp<tagSendCardParam, int>;
// SetDefault: card request.cardid becomes the default; the success flag 1/0.
using tagSetDefaultCard = tagExchangeMethodOp<tagSetDefaultCardParam, int>;
// AnswerRequest: accepts (action 0) card request.cardid into folder request.foldid, or refuses
// it (action 1); the success flag 1/0.
using tagAnswerRequest = tagExchangeMethodOp<tagReceiveCardParam, int>;

// OwnCardsAndDefault: the user's own cards, and the default card when the cards came.
struct tagOwnCardsAndDefault {
    FacadeList<tagEnumcard_sParam> cards;             // out
    int total = 0;                                    // out
    std::unique_ptr<tagEnumcard_sParam> defaultCard;  // out: null when there is none
};

// DeleteOwnCard: one of the user's own cards.
struct tagDeleteOwnCard {
    QString cardId;  // in
    int result = 0;  // out: the success flag 1/0
};

// WaitingRequests: the cards waiting for the user's answer, from every source.
struct tagWaitingRequests {
    FacadeList<tagEnumcard_n_oParam> result;  // out
    int total = 0;                            // out: the service's count
};

// OwnCardsJson: the own cards as the web pages read them (BuildMyCardsJson).
struct tagOwnCardsJson {
    QString result;  // out: "" when there is no such card or the list did not come
};

// OwnCardTotal: the number of own cards only.
struct tagOwnCardTotal {
    int result = 0;  // out: 0 when the list did not come
};
