/*
 * Keeps the sides of one business card in step: settings are passed on to each side, and adding,
 * deleting or resizing a side leads to a fresh layout on the host panel. The card owns its sides
 * through raw pointers, and a side's destructor takes it out of the list, so the code here deletes
 * sides without erasing them. The selection is one list across the sides, newest last. Loading and
 * saving leave the XML to TXMLCard, and saving then checks the content before the text is given
 * out.
 */
#include "card/ecard.h"

#include "card/carditem.h"
#include "card/cardside.h"
#include "card/cardsideview.h"
#include "card/carimage.h"
#include "card/xmlcard.h"

#include <algorithm>

TECard::~TECard()
{
    // The loop ends only because each side's destructor removes it from sides_; iterators over the
    // vector would not survive that.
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

void TECard::SetHostPanel(ICardHostPanel* panel)
{
    if (panel != hostPanel_) {
        if (hostPanel_) {
            for (TCardSide* side : sides_)
                hostPanel_->DetachSide(side);
        }
        hostPanel_ = panel;
        if (hostPanel_) {
            for (TCardSide* side : sides_)
                hostPanel_->AttachSide(side);
        }
    }
    LayoutSides();
}

void TECard::SetSideWidth(double mm)
{
    for (TCardSide* side : sides_)
        side->SetWidthMM(mm);
    LayoutSides();
    Fire(OnChange, this, kChangeFromCard);
    Fire(OnSizeChange, this, 1);
}

void TECard::SetSideHeight(double mm)
{
    for (TCardSide* side : sides_)
        side->SetHeightMM(mm);
    LayoutSides();
    Fire(OnChange, this, kChangeFromCard);
    Fire(OnSizeChange, this, 1);
}

TCardSide* TECard::AddSide(std::unique_ptr<TCardSide> owned)
{
    TCardSide* side = owned.release();
    side->SetReadOnly(readOnly_);
    side->OnItemClick = OnItemClick;
    side->OnItemDblClick = OnItemDblClick;
    side->OnBlankMouseDown = OnBlankMouseDown;
    side->OnSideMouseUp = OnSideMouseUp;
    side->OnSelect = OnSelect;
    side->OnChange = OnChange;
    side->card_ = this;
    side->SetDpi(dpi_);
    // The side must be listed before the calls below, since LayoutSides places only the sides in
    // the list.
    sides_.push_back(side);
    if (hostPanel_)
        hostPanel_->AttachSide(side);
    LayoutSides();
    SetActiveSide(side);
    Fire(OnChange, this, kChangeFromCard);
    return side;
}

void TECard::DeleteSide(int index)
{
    // The last side is never deleted, which keeps sides_.front() below valid.
    if (sides_.size() < 2 || index < 0 || index >= GetSideCount())
        return;
    TCardSide* side = sides_[static_cast<size_t>(index)];
    side->SetView(nullptr);
    // The side's destructor takes it out of the list and its items out of the selection.
    delete side;
    if (!activeSide_)
        SetActiveSide(sides_.front());
    LayoutSides();
}

void TECard::LayoutSides()
{
    if (!hostPanel_ || sides_.empty() || sides_.size() > 2)
        return;
    TCardSide* first = sides_[0];
    first->SetPixelLeft(0);
    first->SetPixelTop(0);
    int width = first->Width();
    int height = first->Height();
    // With sides of 400 by 250 and 300 by 200 pixels, side by side puts the second at left 410 in
    // a panel of 710 by 250; stacked puts it at top 260 in a panel of 400 by 460.
    if (sides_.size() == 2) {
        TCardSide* second = sides_[1];
        if (SideLayout == CardSideLayout::SideBySide) {
            second->SetPixelLeft(first->Left() + first->Width() + kSideGap);
            second->SetPixelTop(first->Top());
            width = second->Width() + first->Width() + kSideGap;
            height = std::max(first->Height(), second->Height());
        } else {
            second->SetPixelLeft(first->Left());
            second->SetPixelTop(first->Top() + first->Height() + kSideGap);
            width = std::max(first->Width(), second->Width());
            height = second->Height() + first->Height() + kSideGap;
        }
    }
    for (TCardSide* side : sides_) {
        if (side->View())
            side->View()->MoveView(side->Left(), side->Top());
    }
    hostPanel_->SetPanelSize(width, height);
}

void TECard::SetActiveSide(TCardSide* side)
{
    // The side must not be null. OnActiveSide fires even when the side was active already, with 0
    // for side number 1 and 1 for any other; only the repaint depends on a real change.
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

int TECard::SelectionState(const TCardSide* side, const TCardItem* item) const
{
    // Walks from the newest entry back. If a front item was selected first and a back item second,
    // asking for the front item meets the back one and gives 1. An unselected front item gives 1
    // as well; 2 needs a selection that is empty or lies wholly on the given side.
    for (auto it = SelectedItems.rbegin(); it != SelectedItems.rend(); ++it) {
        if ((*it)->Side() != side)
            return 1;
        if (*it == item)
            return 0;
    }
    return 2;
}

void TECard::DeleteSelected()
{
    if (SelectedItems.empty())
        return;
    PushUndoSnapshot(0);
    Fire(OnChange, this, kChangeFromCard);
    // Each deletion takes the item (every entry of it) out of the selection.
    while (!SelectedItems.empty()) {
        // Read anew each round, because one deletion may remove several entries. An item without a
        // side is erased by hand, or the loop would never end.
        TCardItem* item = SelectedItems.back();
        if (TCardSide* side = item->Side())
            side->DeleteItem(item);
        else
            std::erase(SelectedItems, item);
    }
}

template <class Op>
void TECard::ForEachSelected(Op op)
{
    // A copy: an item's change event may change the selection.
    const std::vector<TCardItem*> selected = SelectedItems;
    // The copy holds plain pointers, so neither op nor an event it sets off may delete a selected
    // item.
    for (TCardItem* item : selected)
        op(*item);
    if (activeSide_)
        activeSide_->Invalidate();
}

void TECard::NudgeSelectedLeft(int dx)
{
    ForEachSelected([dx](TCardItem& item) { item.NudgeLeft(dx); });
}

void TECard::NudgeSelectedTop(int dy)
{
    ForEachSelected([dy](TCardItem& item) { item.NudgeTop(dy); });
}

void TECard::NudgeSelectedWidth(int dw)
{
    ForEachSelected([dw](TCardItem& item) { item.NudgeWidth(dw); });
}

void TECard::NudgeSelectedHeight(int dh)
{
    ForEachSelected([dh](TCardItem& item) { item.NudgeHeight(dh); });
}

qint64 TECard::GetPictureBytes() const
{
    qint64 total = 0;
    for (const TCardSide* side : sides_) {
        for (const TCardItem* item : side->Items()) {
            // The range 202 to 204 leaves avatars (205) out of the sum.
            if (item->Kind >= kKindLogo && item->Kind <= kKindPicture) {
                if (const auto* picture = dynamic_cast<const TCarImage*>(item))
                    total += picture->GetPictureSize();
            }
        }
    }
    return total;
}

int TECard::LoadFromXml(const QString& cardXml, CardSideLayout layout)
{
    SideLayout = layout;
    LoadLosses = {};
    const int result = TXMLCard().LoadCard(cardXml, *this);
    if (result != kCardMalformed)
        Fire(OnChange, this, kChangeFromCard);
    return result;
}

QString TECard::SaveToXml(int strict)
{
    // The first failed check sets ErrorCode, and this one comes before any XML is built. Exactly
    // 204800 bytes still pass.
    if (GetPictureBytes() > kMaxPictureBytes) {
        ErrorCode = kCardPicturesTooLarge;
        return {};
    }
    ErrorCode = kCardSaved;
    const QString xml = TXMLCard().SaveCard(*this);
    if (xml.isEmpty()) {
        ErrorCode = kCardEmpty;
        return {};
    }
    int names = 0;
    int contacts = 0;
    for (TCardSide* side : sides_) {
        side->CountContent();
        names += side->CountOfKind(kKindName);
        contacts += side->CountOfKind(kKindEmail) + side->CountOfKind(kKindMobile);
    }
    if (names == 0) {
        ErrorCode = kCardNoName;
        return {};
    }
    // A card with a name and only a telephone item (181) passes with strict 0 but gives
    // kCardNoContact with strict 1.
    if (strict == 1 && contacts == 0) {
        ErrorCode = kCardNoContact;
        return {};
    }
    return xml;
}
