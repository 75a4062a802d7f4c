#pragma once
#include "card/sidelayout.h"
#include "shell/cardpopup/basedcef.h"

class QLabel;
class TButtonLabel;
class ICardDetailView;

// Another user's card with a button to chat with its owner and one to ask for an exchange.
// The message button raises request 2 with a tagOneSendMsgParam for the owner.
class TfmShowNewCard final : public Tfmbasedcef {
    Q_OBJECT
public:
    explicit TfmShowNewCard(QWidget* owner = nullptr);
    ~TfmShowNewCard() override;

    // The card to show with its sides placed by `layout`, its id and its owner's user id (no
    // message button without one).
    void SetCard(const QString& cardXml, const QString& cardId, const QString& userId, CardSideLayout layout);
    void ShowExchangeButton(bool show);

    void MessageClick();
    void ExchangeClick();

    TButtonLabel* MessageButton() const { return messageButton_; }
    TButtonLabel* ExchangeButton() const { return exchangeButton_; }
    // The card view of the cards area, or null while none is installed.
    ICardDetailView* CardView() const { return cardView_; }
    // The plain card text shown while no card view is installed.
    QLabel* CardText() const { return cardText_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void OpenChatWithOwner();
    // The card's name, else the name the owner's conversation has, else the owner's id.
    QString OwnerName() const;

    QString cardId_;
    QString userId_;
    QString cardXml_;
    QWidget* buttonBar_;
    QWidget* barLine_;
    TButtonLabel* messageButton_;
    TButtonLabel* exchangeButton_;
    ICardDetailView* cardView_ = nullptr;
    QLabel* cardText_ = nullptr;
};
