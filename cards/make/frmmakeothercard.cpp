#include "cards/make/frmmakeothercard.h"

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
    fmMakecard1_ = new TfmMakecard(this);
    fmMakecard1_->setGeometry(0, 0, kMakeOtherCardWidth, kMakeOtherCardHeight);
    fmMakecard1_->CardMode = mode;
    fmMakecard1_->OnRequest = [this](TFrameRequest&) { done(1); };
    setWindowTitle(LoadResText(mode != 0 ? 528 : 809));
    SetTitle(windowTitle());
    boxlook::CentreOn(this, owner ? owner->window() : nullptr, size() + QSize(2, 42));
}

TfrmMakeOtherCard::~TfrmMakeOtherCard() = default;

void TfrmMakeOtherCard::reject()
{
    if (fmMakecard1_->MayDropCard(kCloseWithCardText))
        TBaseForm::reject();
}
