#include "card/ecard.h"

#include "card/cardside.h"
#include "card/cardsideview.h"

TECard::~TECard()
{
    while (!sides_.empty())
        delete sides_.back();
}

void TECard::SetDpi(int dpi)
{
    dpi_ = dpi;
    for (TCardSide* side : sides_)
        side->SetDpi(dpi);
}

void TECard::SetReadOnly(bool on)
{
    readOnly_ = on;
    for (TCardSide* side : sides_)
        side->SetReadOnly(on);
}

TCardSide* TECard::AddSide(std::unique_ptr<TCardSide> owned)
{
    TCardSide* side = owned.release();
    side->SetReadOnly(readOnly_);
    side->OnSelect = OnSelect;
    side->OnChange = OnChange;
    side->card_ = this;
    side->SetDpi(dpi_);
    sides_.push_back(side);
    SetActiveSide(side);
    Fire(OnChange, this, kChangeFromCard);
    return side;
}

void TECard::SetActiveSide(TCardSide* side)
{
    for (TCardSide* s : sides_)
        s->Active = false;
    side->Active = true;
    if (side->View() && side->View()->CanFocusView())
        side->View()->FocusView();
    if (side != activeSide_) {
        activeSide_ = side;
        InvalidateSides();
    }
    Fire(OnActiveSide, side, side->SideNo == 1 ? 0 : 1);
}

void TECard::InvalidateSides(TCardSide* side)
{
    if (side) {
        side->Invalidate();
        return;
    }
    for (TCardSide* s : sides_)
        s->Invalidate();
}
