// The interactive half of TCardSide: presses, drags, releases, clicks and keys, all in side
// pixels. Views translate their toolkit's events into these calls.
#include "card/carditem.h"
#include "card/cardside.h"
#include "card/cardsideview.h"
#include "card/carimage.h"
#include "card/ecard.h"

#include <cstdlib>

namespace {

// Moves and left or top edges follow the mouse in steps of at least this many pixels, and
// the hover hint is recomputed only this far from where it was shown.
constexpr int kDragStep = 4;

// Handles 1 to 3 run down the left edge, 4 and 5 are the middles of the top and bottom edges, and
// 6 to 8 run down the right edge. 0 stands for the inside of an item and -1 for no hit.
bool IsCorner(int handle)
{
    return handle == 1 || handle == 3 || handle == 6 || handle == 8;
}

// One axis is enough: an offset of (4, 0) is far, (3, 3) is not.
bool FarFrom(int x, int y, int fromX, int fromY)
{
    return std::abs(x - fromX) >= kDragStep || std::abs(y - fromY) >= kDragStep;
}

TCardCursor CursorOfHandle(int handle)
{
    switch (handle) {
    case 1:
    case 8: return TCardCursor::SizeNWSE;
    case 2:
    case 7: return TCardCursor::SizeWE;
    case 3:
    case 6: return TCardCursor::SizeNESW;
    case 4:
    case 5: return TCardCursor::SizeNS;
    default: return TCardCursor::Default;
    }
}

QString HintOf(const TCardItem& item)
{
    if (item.Kind == kKindLogo)
        return QStringLiteral("LOGO");
    if (item.Kind == kKindAvatar)
        return QStringLiteral("头像");
    QString hint = GetItemKindName(item.Kind) + u':';
    if (item.Kind < kKindTextLast + 1)
        hint += item.GetText();
    return hint;
}

}  // namespace

void TCardSide::SetCursor(TCardCursor cursor)
{
    Cursor = cursor;
    if (view_)
        view_->SetViewCursor(cursor);
}

// Walks a copy of the selection, so a handler that selects or deselects items does not upset the
// loop.
void TCardSide::ReportMoved()
{
    if (!card_)
        return;
    const std::vector<TCardItem*> selected = card_->SelectedItems;
    for (TCardItem* item : selected) {
        if (item->OnMoved)
            item->OnMoved(item);
    }
}

// Fixes what the following moves will do. The handle comes from the last hover and the item from
// the press position; with no item under the mouse, the drag becomes a rubber band.
void TCardSide::MouseDown(int button, int shift, int x, int y)
{
    MouseHeld = true;
    LastMouseX = x;
    LastMouseY = y;
    DragHandle = HoverHandle;
    CurrentItem = ItemAt(x, y);
    if (readOnly_) {
        DeselectItems(true);
        SelectItem(CurrentItem);
        return;
    }
    if (card_)
        card_->SetActiveSide(this);
    InvalidateCardSides();

    if (!CurrentItem) {
        RubberStartX = RubberEndX = x;
        RubberStartY = RubberEndY = y;
        // A Ctrl-press on an empty spot leaves the selection alone, so the band that follows adds
        // to it.
        if (shift & kCtrl)
            return;
        if (button == kMouseLeft) {
            DeselectItems(true);
            SelectItem(nullptr);
        }
        Fire(OnBlankMouseDown, this, button, shift, x, y);
        InvalidateCardSides();
        return;
    }
    // Other buttons make the item current but leave the selection unchanged.
    if (button != kMouseLeft)
        return;
    TCardItem* item = CurrentItem;
    if (shift & kCtrl) {
        if (item->Selected) {
            UnselectItem(item);
        } else {
            DeselectItems(false);
            SelectItem(item);
        }
    } else if (!card_ || card_->SelectionState(this, item) != 0) {
        DeselectItems(true);
        SelectItem(item);
        // The hovered handle belonged to the earlier selection; the newly picked item is to be
        // moved, not resized.
        DragHandle = 0;
    }
    // SelectItem makes the item current; a Ctrl-press that dropped it keeps it current too.
    CurrentItem = item;
    Invalidate();
    if (shift & kShift) {
        MarkStartX = MarkEndX = x;
        MarkStartY = MarkEndY = y;
    }
}

void TCardSide::UpdateHover(int x, int y)
{
    // HintX and HintY change only when a hint is shown. While the mouse stays near that point the
    // hint stands still; elsewhere the item under the mouse is looked up again on each move.
    if (!FarFrom(x, y, HintX, HintY))
        return;
    TCardItem* item = ItemAt(x, y);
    if (item && item->Hidden) {
        HintX = x;
        HintY = y;
        HintText = HintOf(*item);
        HoverFrame = item->BoundsRect();
        HoverShown = true;
    } else {
        HintText.clear();
        HoverShown = false;
    }
    if (view_)
        view_->ShowViewHint(HintText);
    Invalidate();
}

// Chooses between four modes while editing: rubber band, marking with Shift, moving or resizing
// the selection, and plain hovering. The hover handle is refreshed in the last one alone, so a
// drag keeps the handle it was pressed on.
void TCardSide::MouseMove(int shift, int x, int y, bool leftDown)
{
    if (readOnly_) {
        if (FarFrom(x, y, HintX, HintY)) {
            const TCardItem* item = ItemAt(x, y);
            const bool text = item && item->Kind > kKindLeader && item->Kind < kKindTextLast;
            SetCursor(text ? TCardCursor::Hand : TCardCursor::Default);
        }
        return;
    }
    UpdateHover(x, y);
    MarkActive = false;
    const bool dragging = MouseHeld && leftDown;
    if (!CurrentItem && dragging) {
        if (FarFrom(x, y, RubberStartX, RubberStartY)) {
            RubberEndX = x;
            RubberEndY = y;
            Invalidate();
        }
        SetCursor(TCardCursor::Default);
    } else if (CurrentItem && dragging && (shift & kShift)) {
        if (CurrentItem->Kind > kKindRule) {
            MarkActive = true;
            if (FarFrom(x, y, MarkStartX, MarkStartY)) {
                MarkEndX = x;
                MarkEndY = y;
                Invalidate();
            }
        }
    } else if (CurrentItem && dragging) {
        const int dx = x - LastMouseX;
        const int dy = y - LastMouseY;
        const auto [movedX, movedY] = DragSelected(dx, dy);
        // The reference point advances only on an axis that was used, so small moves add up. From
        // a press at 100, a move to 102 gives dx = 2 and changes nothing; the next to 104 gives dx
        // = 4, moves the item and sets the reference to 104.
        if (movedX)
            LastMouseX += dx;
        if (movedY)
            LastMouseY += dy;
        // Right and bottom handles report their axis as used even for a zero offset, hence the
        // extra test before the handlers are called.
        if ((movedX && dx != 0) || (movedY && dy != 0))
            ReportMoved();
    } else if (!dragging) {
        HoverHandle = HitHandle(x, y);
        SetCursor(CursorOfHandle(HoverHandle));
    }
}

// Applies one mouse offset to the selected items according to DragHandle and returns which axes
// were used. Handle -1 matches no branch, so nothing moves.
std::pair<bool, bool> TCardSide::DragSelected(int dx, int dy)
{
    bool movedX = false;
    bool movedY = false;
    if (readOnly_ || !card_ || card_->SelectedItems.empty())
        return {movedX, movedY};
    const int h = DragHandle;
    const bool farX = std::abs(dx) >= kDragStep;
    const bool farY = std::abs(dy) >= kDragStep;
    if (farX || farY)
        card_->PushUndoSnapshot(0);
    // Picture sizes must be recorded before the first change of a corner drag and not again during
    // it. MouseUp clears the flag for the next drag.
    if (IsCorner(h) && !CornerPrepared) {
        RememberPictureSizes();
        CornerPrepared = true;
    }
    if (h >= 0 && h <= 3 && farX) {
        movedX = true;
        // Dragging a left edge changes two values so that the right edge stays put: dx = 5 moves
        // the left by 5 and takes 5 off the width. Handle 0 shifts the item and leaves its width
        // alone. The top edge below works the same way.
        card_->NudgeSelectedLeft(dx);
        if (h > 0)
            card_->NudgeSelectedWidth(-dx);
    }
    if ((h == 0 || h == 1 || h == 4 || h == 6) && farY) {
        movedY = true;
        card_->NudgeSelectedTop(dy);
        if (h > 0)
            card_->NudgeSelectedHeight(-dy);
    }
    // Bottom and right edges need one change and follow the mouse pixel by pixel, without the step
    // that left and top edges wait for.
    if (h == 3 || h == 5 || h == 8) {
        movedY = true;
        card_->NudgeSelectedHeight(dy);
    }
    if (h == 6 || h == 7 || h == 8) {
        movedX = true;
        card_->NudgeSelectedWidth(dx);
    }
    // Runs after both edges have changed, so the fit sees the final width and height of this step.
    if (IsCorner(h))
        FitSelectedToSide(h);
    return {movedX, movedY};
}

void TCardSide::RememberPictureSizes()
{
    if (!card_)
        return;
    for (TCardItem* item : card_->SelectedItems) {
        if (auto* picture = dynamic_cast<TCarImage*>(item))
            picture->SetReferenceSize(picture->GetPixelWidth(), picture->GetPixelHeight());
    }
}

void TCardSide::FitSelectedToSide(int handle)
{
    if (!card_)
        return;
    const std::vector<TCardItem*> selected = card_->SelectedItems;
    for (TCardItem* item : selected)
        item->FitToSide(handle);
    Invalidate();
}

// Asks the selected items in three rounds: kinds below 200, then the rest without backgrounds,
// then backgrounds. A handle of an earlier group therefore wins where handles overlap, whatever
// the order of selection. Being inside an item counts only if no round finds a handle.
int TCardSide::HitHandle(int x, int y)
{
    if (!card_)
        return -1;
    bool inside = false;
    const auto pass = [&](auto inPass) {
        for (TCardItem* item : card_->SelectedItems) {
            if (!inPass(item->Kind))
                continue;
            const int hit = item->HitTest(x, y);
            if (hit > 0)
                return hit;
            inside = inside || hit == 0;
        }
        return 0;
    };
    if (const int h = pass([](int kind) { return kind < 200; }))
        return h;
    if (const int h = pass([](int kind) { return kind >= 200 && kind != kKindBackground; }))
        return h;
    if (const int h = pass([](int kind) { return kind == kKindBackground; }))
        return h;
    return inside ? 0 : -1;
}

void TCardSide::MouseUp(int button, int shift, int x, int y)
{
    if (readOnly_) {
        Fire(OnSideMouseUp, this, button, shift, x, y);
        return;
    }
    MouseHeld = false;
    CornerPrepared = false;
    if (!CurrentItem && button == kMouseLeft) {
        // The band ends at the release point, not at RubberEndX and RubberEndY, which lag behind
        // when the last move was shorter than a drag step.
        TRect band{RubberStartX, RubberStartY, x, y};
        NormalizeRect(band);
        // A copy keeps the loop independent of what SelectItem does to the side's list.
        const std::vector<TCardItem*> items = items_;
        for (TCardItem* item : items) {
            if (!item->Selected
                && RectInside(band, item->GetPixelLeft(), item->GetPixelTop(), item->GetPixelWidth(),
                              item->GetPixelHeight()))
                SelectItem(item);
        }
        // SelectItem makes an item current; the release ends a press on an empty spot.
        CurrentItem = nullptr;
        RubberStartX = RubberEndX = RubberStartY = RubberEndY = 0;
        Invalidate();
    }
    Fire(OnSideMouseUp, this, button, shift, x, y);
    if (card_)
        card_->SetActiveSide(this);
    InvalidateCardSides();
}

// With several items selected no handler is called, since there is no single target.
void TCardSide::Click()
{
    if (!OnItemClick || !card_)
        return;
    const auto& selected = card_->SelectedItems;
    if (selected.size() == 1)
        OnItemClick(selected.front(), kTargetItem);
    else if (selected.empty())
        OnItemClick(this, kTargetSide);
}

void TCardSide::DblClick()
{
    if (readOnly_ || !OnItemDblClick || !card_)
        return;
    // A double click on one of several selected items first reduces the selection to that item.
    // Without a current item it is unclear which one is meant, so nothing happens.
    if (card_->SelectedItems.size() > 1) {
        if (!CurrentItem)
            return;
        TCardItem* item = CurrentItem;
        DeselectItems(true);
        SelectItem(item);
        Invalidate();
    }
    const auto& selected = card_->SelectedItems;
    if (!selected.empty() && CurrentItem)
        OnItemDblClick(CurrentItem, kTargetItem);
    else if (!selected.empty())
        OnItemDblClick(selected.front(), kTargetItem);
    else
        OnItemDblClick(this, kTargetSide);
}

// Plain arrows move the selection by one pixel and Shift with an arrow resizes it by one.
void TCardSide::KeyDown(int key, int shift)
{
    if (readOnly_ || !card_)
        return;
    const bool arrow = key >= kKeyLeft && key <= kKeyDown;
    // One undo snapshot covers a run of the same arrow: holding Left through 20 repeats pushes
    // one, and changing to Up pushes another. It must come before the nudge to hold the earlier
    // state.
    if (arrow && (shift == 0 || (shift & kShift)) && key != nudgeRunKey_) {
        card_->PushUndoSnapshot(0);
        nudgeRunKey_ = key;
    }
    if (shift == 0) {
        switch (key) {
        case kKeyEscape:
            DeselectItems(true);
            SelectItem(nullptr);
            break;
        case kKeyLeft: card_->NudgeSelectedLeft(-1); break;
        case kKeyUp: card_->NudgeSelectedTop(-1); break;
        case kKeyRight: card_->NudgeSelectedLeft(1); break;
        case kKeyDown: card_->NudgeSelectedTop(1); break;
        case kKeyDelete:
            card_->DeleteSelected();
            InvalidateCardSides();
            break;
        default: break;
        }
    }
    if (shift & kShift) {
        switch (key) {
        case kKeyLeft: card_->NudgeSelectedWidth(-1); break;
        case kKeyUp: card_->NudgeSelectedHeight(-1); break;
        case kKeyRight: card_->NudgeSelectedWidth(1); break;
        case kKeyDown: card_->NudgeSelectedHeight(1); break;
        default: break;
        }
    }
    if (arrow && (shift == 0 || (shift & kShift)))
        ReportMoved();
    if ((shift & kCtrl) && (key == kKeyA || key == kKeyNumpad1)) {
        const std::vector<TCardItem*> items = items_;
        for (TCardItem* item : items) {
            if (!item->Selected)
                SelectItem(item);
        }
    }
}

void TCardSide::KeyUp(int, int)
{
    // Releasing whichever key ends the run, so the next arrow press takes a new undo snapshot.
    nudgeRunKey_ = 0;
}
