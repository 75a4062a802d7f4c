/*
 * Shows another user's card below a bar with a message and an exchange button. The card is drawn
 * by an installed card view or, without one, as two lines of plain text. SetCard keeps the card's
 * XML, its id and the owner's id, and the button handlers build on these, so it must run before a
 * click. A message click raises a request for the window around the frame, while an exchange runs
 * here through the base class's service calls.
 */
#include "shell/cardpopup/shownewcardframe.h"

#include "card/imagecard.h"
#include "core/base/log.h"
#include "core/store/conversationstore.h"
#include "core/store/storeerror.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "records/mainwindowrecords.h"
#include "shell/areas/mainrequest.h"
#include "shell/areas/windowhooks.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"

#include <QLabel>

namespace {

constexpr int kBar = 41;
constexpr int kChatWithCardOwner = 12;
constexpr int kExchangeFromWebPage = 4;

}  // namespace

TfmShowNewCard::TfmShowNewCard(QWidget* owner) : Tfmbasedcef(owner)
{
    buttonBar_ = new QWidget(this);
    barLine_ = new QWidget(buttonBar_);
    boxlook::Paint(barLine_, QColor(199, 201, 202));
    barLine_->setObjectName(QStringLiteral("barLine"));
    messageButton_ = new TButtonLabel(buttonBar_);
    messageButton_->setGeometry(15, 8, 80, 26);
    messageButton_->SetMinWidth(68);
    messageButton_->SetAutoSizeEx(true);
    messageButton_->SetCaption(LoadResText(141));
    exchangeButton_ = new TButtonLabel(buttonBar_);
    exchangeButton_->setGeometry(104, 8, 80, 26);
    exchangeButton_->SetMinWidth(68);
    exchangeButton_->SetAutoSizeEx(true);
    exchangeButton_->SetCaption(LoadResText(129));
    // Captions of other languages are wider: the second button follows the first.
    exchangeButton_->move(std::max(104, messageButton_->geometry().right() + 9), 8);
    connect(messageButton_, &TButtonLabel::OnClick, this, &TfmShowNewCard::MessageClick);
    connect(exchangeButton_, &TButtonLabel::OnClick, this, &TfmShowNewCard::ExchangeClick);

    cardView_ = CreateCardDetailView(this);
    // Either the view or the label exists from here on, never both. Resizing and SetCard choose
    // between them by testing the view alone, so the label must be made whenever there is no view.
    if (!cardView_) {
        cardText_ = new QLabel(this);
        cardText_->setTextFormat(Qt::PlainText);
        cardText_->setAlignment(Qt::AlignCenter);
        cardText_->setWordWrap(true);
        cardText_->setFont(boxlook::YaHei(16));
    }
}

TfmShowNewCard::~TfmShowNewCard() = default;

void TfmShowNewCard::resizeEvent(QResizeEvent*)
{
    buttonBar_->setGeometry(0, 0, width(), kBar);
    barLine_->setGeometry(0, kBar - 1, width(), 1);
    // The view or label gets what the bar leaves: a frame of 590 by 522 gives it 590 by 481,
    // starting at 41.
    QWidget* view = cardView_ ? cardView_->Widget() : cardText_;
    view->setGeometry(0, kBar, width(), height() - kBar);
}

void TfmShowNewCard::SetCard(const QString& cardXml, const QString& cardId, const QString& userId,
                             CardSideLayout layout)
{
    cardXml_ = cardXml;
    cardId_ = cardId;
    userId_ = userId;
    if (cardView_) {
        cardView_->ShowCardXml(cardXml, 1.2, layout);
        cardView_->SetCardId(cardId);
    } else {
        QStringList lines{GetCardItemText(cardXml, QStringLiteral("101")),
                          GetCardItemText(cardXml, QStringLiteral("102"))};
        // A null string equals an empty one in this comparison, so a card with only one of the two
        // items shows a single line without a blank one beside it.
        lines.removeAll(QString());
        cardText_->setText(lines.join(u'\n'));
    }
    if (userId.isEmpty())
        messageButton_->hide();
}

void TfmShowNewCard::ShowExchangeButton(bool show)
{
    exchangeButton_->setVisible(show);
}

void TfmShowNewCard::MessageClick()
{
    OpenChatWithOwner();
}

void TfmShowNewCard::OpenChatWithOwner()
{
    tagOneSendMsgParam chat;
    chat.peerId = userId_;
    chat.displayName = OwnerName();
    chat.chatKind = kChatWithCardOwner;
    chat.text1 = cardId_;
    chat.text2 = cardXml_;
    // The record is moved into the request, so `chat` must not be read after this.
    RaiseRequest(MainRequest::OpenChat, this, std::move(chat));
}

QString TfmShowNewCard::OwnerName() const
{
    QString name = GetCardItemText(cardXml_, QStringLiteral("101")).trimmed();
    // A card without a name item must not blank out the name a conversation already has.
    if (name.isEmpty()) {
        // A store failure is logged and goes no further: the name stays empty, the owner's id
        // takes its place below, and the chat can still open.
        try {
            if (const auto row = DbMsgListRow(userId_))
                name = row->name;
        } catch (const TStoreError& e) {
            WriteLog(QStringLiteral("card pop-up: conversation not read: %1").arg(QString::fromUtf8(e.what())));
        }
    }
    return name.isEmpty() ? userId_ : name;
}

void TfmShowNewCard::ExchangeClick()
{
    // The exchange needs a card of the user's own to offer, so the default card is fetched first.
    // Both service calls report their own failures, which is why the early returns add no message;
    // having no default card also ends here quietly when the call itself gave code 0.
    const auto mine = GetDefaultCard();
    if (!mine)
        return;
    if (!RequestCardExchange(mine->cardid, cardId_, kExchangeFromWebPage))
        return;
    // Reached only when the service accepted the request, so the closing message never follows a
    // failure.
    ShowInfoBox(this, QString(), LoadResText(146), 0);
}
