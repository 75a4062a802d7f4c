#pragma once
#include "work/operations/exchangeopsrecords.h"
#include "work/operations/operationthread.h"

#include <memory>

// The card exchange operations of the exchange pages, the group card picker and the web pages,
// made as the group operations are (GroupOps): each makes the thread a window runs behind its
// wait box, which runs the named calls on a pooled worker, writes the outcome into the
// operation's shared record (exchangeopsrecords.h) and reports, also when a call failed.
namespace ExchangeOps {

// The user's own cards, then the default card when the cards came.
Operation OwnCardsAndDefault(std::shared_ptr<tagOwnCardsAndDefault> p);
// Sends card request.cardid to request.paids.
Operation SendCard(std::shared_ptr<tagSendCard> p);
// Sends card request.cardid to request.paids as a template, with the note request.name.
Operation SendAsTemplate(std::shared_ptr<tagSendCard> p);
// Deletes one of the user's own cards.
Operation DeleteOwnCard(std::shared_ptr<tagDeleteOwnCard> p);
// Makes card request.cardid the default card.
Operation SetDefault(std::shared_ptr<tagSetDefaultCard> p);
// Accepts or refuses a card waiting for the user's answer.
Operation AnswerRequest(std::shared_ptr<tagAnswerRequest> p);
// The cards waiting for the user's answer.
Operation WaitingRequests(std::shared_ptr<tagWaitingRequests> p);
// The own cards as JSON for the web pages.
Operation OwnCardsJson(std::shared_ptr<tagOwnCardsJson> p);
// The number of own cards.
Operation OwnCardTotal(std::shared_ptr<tagOwnCardTotal> p);

}  // namespace ExchangeOps
