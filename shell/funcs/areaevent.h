#pragma once

// What an announcement from the message connection tells the main window. Each kind lights its
// own dot and refreshes its own area.
enum class AreaEvent {
    NewMessage,       // a chat or system message; the text is the peer's id
    ExchangeRequest,  // a card exchange request
    CardLogoChanged,  // a card's logo changed; the text is the card's id
    CompanyNotice,    // a company notice or share
};
