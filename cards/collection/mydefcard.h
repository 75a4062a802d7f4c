#pragma once
#include "shell/base/framebase.h"

class QLabel;
class TButtonLabel;
class TImageButton;
class TLinkLabel;

// What the strip at the head of the card list asks its owner for.
enum class MyCardStripRequest {
    EnterOtherCard,
    // The middle row, clicked without and with the red dot.
    OpenExchange,
    OpenExchangeRequests,
    // Retry, after the default card could not be read.
    ReadMyCardAgain,
};

// None carries anything.
constexpr TPayloadTag RequestPayload(MyCardStripRequest kind)
{
    switch (kind) {
    case MyCardStripRequest::EnterOtherCard:
    case MyCardStripRequest::OpenExchange:
    case MyCardStripRequest::OpenExchangeRequests:
    case MyCardStripRequest::ReadMyCardAgain: return kPayloadTag<void>;
    }
    return nullptr;
}

// The strip at the head of the card list: "我" and the contact count, the user's photo with
// the default card's name and the exchange link (a red dot while requests wait), and the
// button to enter someone else's card. Clicks are reported through OnRequest, the strip as
// sender. Until the default card has been read the name is blank; the service's word that there
// is none says so, and a read that failed says that, with Retry.
class TfmMyDefCard final : public TfmBaseP {
    Q_OBJECT
public:
    explicit TfmMyDefCard(QWidget* owner = nullptr);
    ~TfmMyDefCard() override;

    // The default card, named `name`.
    void SetMyCard(const QString& name);
    // The service said the user has no card of their own.
    void ShowNoCard();
    // The default card could not be read: `code` is what failed.
    void ShowReadFailed(int code);
    bool ReadFailed() const { return readFailed_; }
    void LoadMyPhoto();
    void ShowRequestDot();
    void HideRequestDot();
    void SetContactCount(int n);

    QLabel* PhotoImage() const { return photoImage_; }
    QLabel* NameLabel() const { return nameLabel_; }
    QLabel* ExchangeLabel() const { return exchangeLabel_; }
    QLabel* CountLabel() const { return countLabel_; }
    QLabel* Dot() const { return requestDot_; }
    TLinkLabel* RetryLink() const { return retryLink_; }
    TButtonLabel* EnterButton() const { return enterButton_; }
    TImageButton* MiddleRow() const { return myCardRow_; }

private:
    void LoadTexts();
    void MyCardRowClick();
    void EnterCardClick();
    void PlaceCount();
    // Shows `text` as the name, with the exchange link when `withExchange`.
    void ShowName(const QString& text, bool withExchange);

    QLabel* meLabel_;
    QLabel* countLabel_;
    TImageButton* myCardRow_;
    QLabel* photoImage_;
    QLabel* nameLabel_;
    QLabel* exchangeLabel_;
    QLabel* requestDot_;
    QLabel* contactsLabel_;
    TImageButton* enterCardImage_;
    TButtonLabel* enterButton_;
    TLinkLabel* retryLink_;
    bool readFailed_ = false;
};
