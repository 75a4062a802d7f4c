/*
 * Wraps the card frame in a dialog and turns the frame's chat request into a dialog result. The
 * frame raises requests through its callback; an open-chat request leaves its record here and ends
 * the dialog with 1, while other requests change nothing. The caller sets the card before running
 * the dialog and takes the record afterwards.
 */
#include "shell/cardpopup/shownewcard.h"

#include "core/text/restext.h"
#include "shell/areas/mainrequest.h"
#include "shell/boxes/boxlook.h"
#include "shell/cardpopup/shownewcardframe.h"

#include <QVBoxLayout>

TfrmShowNewCard::TfrmShowNewCard(QWidget* owner) : TBaseForm(owner)
{
    resize(590, 522);
    auto* background = new QWidget(this);
    background->setGeometry(rect());
    boxlook::Paint(background, QColor(240, 244, 246));
    auto* fill = new QVBoxLayout(background);
    fill->setContentsMargins(0, 0, 0, 0);
    cardFrame_ = new TfmShowNewCard(background);
    fill->addWidget(cardFrame_);
    cardFrame_->OnRequest = [this](TFrameRequest& r) { OnCardRequest(r); };
    SetTitle(LoadResText(378));
    setWindowTitle(LoadResText(378));
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

TfrmShowNewCard::~TfrmShowNewCard() = default;

void TfrmShowNewCard::SetCard(const QString& cardXml, const QString& cardId, const QString& userId,
                              CardSideLayout layout)
{
    cardFrame_->SetCard(cardXml, cardId, userId, layout);
}

void TfrmShowNewCard::ShowExchangeButton(bool show)
{
    cardFrame_->ShowExchangeButton(show);
}

void TfrmShowNewCard::OnCardRequest(TFrameRequest& request)
{
    const std::optional<MainRequest> kind = request.kind.As<MainRequest>();
    if (!kind)
        return;
    // The kinds are named rather than caught by a default, so a compiler that checks enum switches
    // can point here when one is added.
    switch (*kind) {
    case MainRequest::OpenChat:
        // The payload is moved out, so the request no longer holds it. Without one an empty record
        // is kept, so this path gives the caller a non-null record with result 1.
        if (auto* chat = request.PayloadOf<MainRequest::OpenChat, tagOneSendMsgParam>())
            chatRecord_ = std::make_unique<tagOneSendMsgParam>(std::move(*chat));
        else
            chatRecord_ = std::make_unique<tagOneSendMsgParam>();
        // The record is stored before the dialog ends, because the caller looks for it once it
        // sees result 1.
        done(1);
        break;
    // The card shown here asks nothing else of the window that opened it.
    case MainRequest::ShowMakeCard:
    case MainRequest::SendToCards:
    case MainRequest::ShowMyCards:
    case MainRequest::ShowMessagesDot:
    case MainRequest::ClearMessagesDot:
    case MainRequest::ShowGroups:
    case MainRequest::ShowMarket:
    case MainRequest::ShowCards:
    case MainRequest::ShowExchange:
    case MainRequest::ShowExchangeRequests:
    case MainRequest::ShowCardInCollection: break;
    }
}
