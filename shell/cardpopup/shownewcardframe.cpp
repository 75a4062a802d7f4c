#include "shell/cardpopup/shownewcardframe.h"

#include "card/imagecard.h"
#include "core/base/log.h"
#include "core/store/conversationstore.h"
#include "core/store/storeerror.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "records/mainwindowrecords.h"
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
    panel1_ = new QWidget(this);
    auto* panel2 = new QWidget(panel1_);
    boxlook::Paint(panel2, QColor(199, 201, 202));
    panel2->setObjectName(QStringLiteral("Panel2"));
    buttonLabel1_ = new TButtonLabel(panel1_);
    buttonLabel1_->setGeometry(15, 8, 80, 26);
    buttonLabel1_->SetMinWidth(68);
    buttonLabel1_->SetAutoSizeEx(true);
    buttonLabel1_->SetCaption(LoadResText(141));
    buttonLabel2_ = new TButtonLabel(panel1_);
    buttonLabel2_->setGeometry(104, 8, 80, 26);
    buttonLabel2_->SetMinWidth(68);
    buttonLabel2_->SetAutoSizeEx(true);
    buttonLabel2_->SetCaption(LoadResText(129));
    // Captions of other languages are wider: the second button follows the first.
    buttonLabel2_->move(std::max(104, buttonLabel1_->geometry().right() + 9), 8);
    connect(buttonLabel1_, &TButtonLabel::OnClick, this, &TfmShowNewCard::ButtonLabel1Click);
    connect(buttonLabel2_, &TButtonLabel::OnClick, this, &TfmShowNewCard::ButtonLabel2Click);

    cardView_ = CreateCardDetailView(this);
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
    panel1_->setGeometry(0, 0, width(), kBar);
    panel1_->findChild<QWidget*>(QStringLiteral("Panel2"))->setGeometry(0, kBar - 1, width(), 1);
    QWidget* view = cardView_ ? cardView_->Widget() : cardText_;
    view->setGeometry(0, kBar, width(), height() - kBar);
}

void TfmShowNewCard::SetCard(const QString& cardXml, const QString& cardId, const QString& userId, int mode)
{
    cardXml_ = cardXml;
    cardId_ = cardId;
    userId_ = userId;
    if (cardView_) {
        cardView_->ShowCardXml(cardXml, 1.2, mode);
        cardView_->SetCardId(cardId);
    } else {
        QStringList lines{GetCardItemText(cardXml, QStringLiteral("101")),
                          GetCardItemText(cardXml, QStringLiteral("102"))};
        lines.removeAll(QString());
        cardText_->setText(lines.join(u'\n'));
    }
    if (userId.isEmpty())
        buttonLabel1_->hide();
}

void TfmShowNewCard::ShowExchangeButton(bool show)
{
    buttonLabel2_->setVisible(show);
}

void TfmShowNewCard::ButtonLabel1Click()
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
    chat.mode = 0;
    RaiseRequest(2, this, WinPayload::Of(std::move(chat)));
}

QString TfmShowNewCard::OwnerName() const
{
    QString name = GetCardItemText(cardXml_, QStringLiteral("101")).trimmed();
    // A card without a name item must not blank out the name a conversation already has.
    if (name.isEmpty()) {
        try {
            if (const auto row = DbMsgListRow(userId_))
                name = row->name;
        } catch (const TStoreError& e) {
            WriteLog(QStringLiteral("card pop-up: conversation not read: %1").arg(QString::fromUtf8(e.what())));
        }
    }
    return name.isEmpty() ? userId_ : name;
}

void TfmShowNewCard::ButtonLabel2Click()
{
    const auto mine = GetDefaultCard();
    if (!mine)
        return;
    if (!RequestCardExchange(mine->cardid, cardId_, kExchangeFromWebPage))
        return;
    ShowInfoBox(this, QString(), LoadResText(146), 0);
}
