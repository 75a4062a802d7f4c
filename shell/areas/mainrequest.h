#pragma once

// What a frame of any area asks the main window for (TfmBaseP::OnRequest), with the payloads
// the main window takes over.
enum class MainRequest {
    // The card making area.
    ShowMakeCard,
    // The messages area with a chat: tagOneSendMsgParam (by value or std::unique_ptr), whose
    // mode decides what the messages area does with it.
    OpenChat,
    // The messages area sending to cards: QStringList of recipient lines "id=name".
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
    // The collection showing a card (OnRequestText, the card id as the text).
    ShowCardInCollection,
};
