#include "cards/make/frmmakeothercard.h"

#include "cards/editors/titlebuttonslast.h"
#include "cards/make/fmmakecard.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"

namespace {

constexpr int kMakeOtherCardWidth = 1033;
constexpr int kMakeOtherCardHeight = 600;
constexpr int kCloseWithCardText = 5172;

}  // namespace

TfrmMakeOtherCard::TfrmMakeOtherCard(QWidget* owner, int mode) : TBaseForm(owner)
{
    resize(kMakeOtherCardWidth, kMakeOtherCardHeight);
    page_ = new TfmMakecard(this);
    page_->setGeometry(0, 0, kMakeOtherCardWidth, kMakeOtherCardHeight);
    page_->CardMode = mode;
    page_->OnRequest = [this](TFrameRequest&) { done(1); };
    setWindowTitle(LoadResText(mode != 0 ? 528 : 809));
    SetTitle(windowTitle());
    boxlook::CentreOn(this, owner ? owner->window() : nullptr, size() + QSize(2, 42));
    PutTitleButtonsLast(*this);
}

TfrmMakeOtherCard::~TfrmMakeOtherCard() = default;

void TfrmMakeOtherCard::reject()
{
    if (page_->MayDropCard(kCloseWithCardText))
        TBaseForm::reject();
}
