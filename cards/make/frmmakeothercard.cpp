#include "cards/make/frmmakeothercard.h"

#include "cards/editors/titlebuttonslast.h"
#include "cards/make/fmmakecard.h"
#include "core/text/restext.h"
#include "shell/areas/mainrequest.h"
#include "shell/boxes/boxlook.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr int kMakeOtherCardWidth = 1033;
constexpr int kMakeOtherCardHeight = 600;
constexpr int kCloseWithCardText = 5172;

}  // namespace

TfrmMakeOtherCard::TfrmMakeOtherCard(QWidget* owner, MadeCardOwner cardOwner) : TBaseForm(owner)
{
    // A screen smaller than the window (a laptop, larger fonts) gets a window inside it, title
    // strip and border included: the page scrolls what it cannot show, down to the foot of the
    // designer's palette and across to its property column.
    QSize room(kMakeOtherCardWidth, kMakeOtherCardHeight);
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        room = room.boundedTo(screen->availableGeometry().size() - QSize(2, 42));
    resize(room);
    page_ = new TfmMakecard(this);
    page_->setGeometry(QRect(QPoint(), room));
    page_->CardOwner = cardOwner;
    page_->OnRequest = [this](TFrameRequest& r) { OnPageRequest(r.kind); };
    setWindowTitle(LoadResText(cardOwner == MadeCardOwner::User ? 528 : 809));
    SetTitle(windowTitle());
    boxlook::CentreOn(this, owner ? owner->window() : nullptr, size() + QSize(2, 42));
    PutTitleButtonsLast(*this);
}

TfrmMakeOtherCard::~TfrmMakeOtherCard() = default;

void TfrmMakeOtherCard::OnPageRequest(TRequestKind kind)
{
    if (const std::optional<MainRequest> main = kind.As<MainRequest>()) {
        switch (*main) {
        // The user's own card asks for the user's cards, which the dialog's owner shows once it ends.
        case MainRequest::ShowMyCards: done(1); break;
        // The page asks nothing else of the main window while it is a dialog of its own.
        case MainRequest::ShowMakeCard:
        case MainRequest::OpenChat:
        case MainRequest::SendToCards:
        case MainRequest::ShowMessagesDot:
        case MainRequest::ClearMessagesDot:
        case MainRequest::ShowGroups:
        case MainRequest::ShowMarket:
        case MainRequest::ShowCards:
        case MainRequest::ShowExchange:
        case MainRequest::ShowExchangeRequests:
        case MainRequest::ShowCardInCollection: break;
        }
        return;
    }
    const std::optional<MakeCardRequest> request = kind.As<MakeCardRequest>();
    if (!request)
        return;
    switch (*request) {
    case MakeCardRequest::OtherCardUploaded: done(1); break;
    }
}

void TfrmMakeOtherCard::reject()
{
    if (page_->MayDropCard(kCloseWithCardText))
        TBaseForm::reject();
}
