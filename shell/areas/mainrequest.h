#pragma once
#include "shell/base/requestkind.h"

#include <QString>
#include <QStringList>

#include <array>

struct tagOneSendMsgParam;

// What a frame of any area asks the main window for (TfmBaseP::OnRequest and OnRequestText).
// What each request carries is declared by RequestPayload below.
enum class MainRequest {
    // The card making area.
    ShowMakeCard,
    // The messages area with a chat, whose mode decides what the messages area does with it.
    OpenChat,
    // The messages area sending to cards: recipient lines "id=name".
    SendToCards,
    // The exchange area; one that existed reads the user's own cards again.
    ShowMyCards,
    // Lights the messages tab's dot.
    ShowMessagesDot,
    ClearMessagesDot,
    ShowGroups,
    ShowMarket,
    // The cards area; the exchange dot of the frame that was there is hidden.
    ShowCards,
    ShowExchange,
    // The exchange area on its page of requests.
    ShowExchangeRequests,
    // The collection showing a card, the card id as the text.
    ShowCardInCollection,
};

constexpr TPayloadTag RequestPayload(MainRequest kind)
{
    switch (kind) {
    case MainRequest::OpenChat: return kPayloadTag<tagOneSendMsgParam>;
    case MainRequest::SendToCards: return kPayloadTag<QStringList>;
    case MainRequest::ShowCardInCollection: return kPayloadTag<QString>;
    case MainRequest::ShowMakeCard:
    case MainRequest::ShowMyCards:
    case MainRequest::ShowMessagesDot:
    case MainRequest::ClearMessagesDot:
    case MainRequest::ShowGroups:
    case MainRequest::ShowMarket:
    case MainRequest::ShowCards:
    case MainRequest::ShowExchange:
    case MainRequest::ShowExchangeRequests: return kPayloadTag<void>;
    }
    return nullptr;
}

// Every request, for the sweeps over the family: the assertion below fails until a value added
// to the enum is listed here too.
inline constexpr std::array kMainRequests{
    MainRequest::ShowMakeCard,
    MainRequest::OpenChat,
    MainRequest::SendToCards,
    MainRequest::ShowMyCards,
    MainRequest::ShowMessagesDot,
    MainRequest::ClearMessagesDot,
    MainRequest::ShowGroups,
    MainRequest::ShowMarket,
    MainRequest::ShowCards,
    MainRequest::ShowExchange,
    MainRequest::ShowExchangeRequests,
    MainRequest::ShowCardInCollection,
};
static_assert(ListsEveryRequest(kMainRequests), "kMainRequests lists every MainRequest, in order");
