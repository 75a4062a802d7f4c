/*
 * Builds, paints and tears down one face of a card. Items enter through Adopt, which gives them
 * their side, read-only flag and change event, and leave through Detach or the destructor. The
 * selection lives on the card, so selecting, unselecting and deleting work on a list shared by its
 * sides. Paint redraws the whole picture into the buffer, back to front, and SaveAsPng reuses it
 * for export. Size and colour travel as a property list, with the text form built on top of it.
 */
#include "card/cardside.h"

#include "card/carditem.h"
#include "card/cardprops.h"
#include "card/cardsideview.h"
#include "card/cardvalues.h"
#include "card/ecard.h"

#include <QIODevice>
#include <QPainter>

#include <algorithm>

namespace {

const QColor kShadowColor(0x80, 0x80, 0x80);
const QColor kGuideColor(0x80, 0x80, 0x80);
const QColor kHoverColor(0xFF, 0, 0);
const QColor kRubberColor(0, 0xFF, 0);
const QColor kMarkColor(0x80, 0, 0x80);
const QColor kActiveBorderColor(0, 0, 0xFF);
const QColor kBorderColor(0, 0, 0);

// A 1-pixel outline of (left, top)-(right, bottom), right and bottom exclusive, corners
// in either order.
void DrawOutline(QPainter& p, TRect r, const QColor& color)
{
    // A rectangle dragged up or to the left arrives with its corners swapped, and would fail the
    // size test below.
    TCardSide::NormalizeRect(r);
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    // Right and bottom are exclusive, hence the - 1: a frame of (0, 0)-(10, 5) fills rows 0 and 4
    // and columns 0 and 9.
    p.fillRect(r.Left, r.Top, r.Width(), 1, color);
    p.fillRect(r.Left, r.Bottom - 1, r.Width(), 1, color);
    p.fillRect(r.Left, r.Top, 1, r.Height(), color);
    p.fillRect(r.Right - 1, r.Top, 1, r.Height(), color);
}

// A dotted line of a cosmetic pen: 3 pixels on, 3 off, from the start point.
void DrawDotted(QPainter& p, int x, int y, int length, bool vertical, const QColor& color)
{
    // The last run is cut at the end: a length of 8 gives pixels 0-2 and 6-7.
    for (int i = 0; i < length; i += 6) {
        const int run = std::min(3, length - i);
        if (vertical)
            p.fillRect(x, y + i, 1, run, color);
        else
            p.fillRect(x + i, y, run, 1, color);
    }
}

template <class Pred>
void PaintLayer(QPainter& p, const std::vector<TCardItem*>& items, Pred inLayer)
{
    // Runs from the last item to the first, so within a layer the earliest item in the list ends
    // up on top.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (inLayer((*it)->Kind))
            (*it)->Draw(p);
    }
}

}  // namespace

TCardSide::TCardSide()
{
    SetLeftMM(10.0);
    SetTopMM(10.0);
    SetWidthMM(90.0);
    SetHeightMM(55.0);
}

TCardSide::~TCardSide()
{
    // Comes first because the panel may still look at the items while it lets the side go.
    if (card_ && card_->hostPanel_)
        card_->hostPanel_->DetachSide(this);
    // All items leave the list and the selection in one pass: taken one by one, each would
    // search both lists, and a side of a few hundred thousand items would take seconds.
    if (card_)
        std::erase_if(card_->SelectedItems, [this](const TCardItem* item) { return item->side_ == this; });
    // From here on the items are reachable through the local list alone. Their side_ is cleared
    // before the first delete, so no item being destroyed can reach back into this half-destroyed
    // side.
    CurrentItem = nullptr;
    std::vector<TCardItem*> items;
    items.swap(items_);
    for (TCardItem* item : items)
        item->side_ = nullptr;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        delete *it;
    if (card_) {
        std::erase(card_->sides_, this);
        if (card_->activeSide_ == this)
            card_->activeSide_ = nullptr;
    }
}

double TCardSide::GetShadowMM() const
{
    return 1.0;
}

void TCardSide::SetDpi(int dpi)
{
    // The base takes the new resolution first; setting the same millimetres again then recomputes
    // the pixels from it.
    TCardControl::SetDpi(dpi);
    SetLeftMM(LeftMM());
    SetTopMM(TopMM());
    SetWidthMM(WidthMM());
    SetHeightMM(HeightMM());
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        (*it)->SetDpi(dpi);
}

void TCardSide::SetReadOnly(bool on)
{
    readOnly_ = on;
    for (TCardItem* item : items_)
        item->ReadOnly = on;
}

void TCardSide::Adopt(std::unique_ptr<TCardItem> owned)
{
    TCardItem* item = owned.release();
    items_.push_back(item);
    item->side_ = this;
    item->ReadOnly = readOnly_;
    item->OnChange = OnChange;
    Fire(OnChange, this, kChangeFromSide);
}

void TCardSide::Detach(TCardItem* item)
{
    // Only unlinks: the item is not deleted, so the caller must destroy it.
    std::erase(items_, item);
    RemoveFromSelection(item);
    if (CurrentItem == item)
        CurrentItem = nullptr;
    item->side_ = nullptr;
}

void TCardSide::RemoveFromSelection(TCardItem* item)
{
    // Leaves the item's Selected flag as it is; UnselectItem and DeselectItems are the ones that
    // clear it.
    if (card_)
        std::erase(card_->SelectedItems, item);
}

void TCardSide::DeleteItem(TCardItem* item)
{
    if (!item)
        return;
    // An item of another side stays alive and keeps its partner links.
    if (!HoldsItem(item)) {
        RemoveFromSelection(item);
        return;
    }
    // A label and its value point at each other. The partner stays on the card, so its pointer
    // back must be cleared before this item is freed.
    if (item->LabelItem)
        item->LabelItem->ValueItem = nullptr;
    if (item->ValueItem)
        item->ValueItem->LabelItem = nullptr;
    item->LabelItem = nullptr;
    item->ValueItem = nullptr;
    // The handlers see a list already without the item, and the memory is freed after they return.
    Detach(item);
    Fire(OnSelect, this, kTargetSide);
    Fire(OnChange, this, kChangeFromSide);
    delete item;
}

bool TCardSide::HoldsItem(const TCardItem* item) const
{
    return std::find(items_.begin(), items_.end(), item) != items_.end();
}

void TCardSide::SelectItem(TCardItem* item)
{
    if (item) {
        if (card_)
            card_->SelectedItems.push_back(item);
        item->Selected = true;
        CurrentItem = item;
        Fire(OnSelect, item, kTargetItem);
    } else {
        Fire(OnSelect, this, kTargetSide);
    }
    InvalidateCardSides();
}

void TCardSide::UnselectItem(TCardItem* item)
{
    if (!card_)
        return;
    auto& selected = card_->SelectedItems;
    const auto it = std::find(selected.rbegin(), selected.rend(), item);
    if (it == selected.rend())
        return;
    (*it)->Selected = false;
    // A reverse iterator's base() lies one element further on, so it is stepped first: for the
    // last of three entries, it.base() is the end and next(it).base() is index 2.
    selected.erase(std::next(it).base());
}

void TCardSide::DeselectItems(bool all)
{
    if (!card_)
        return;
    auto& selected = card_->SelectedItems;
    // Counts down so that an erase shifts just the entries already visited.
    for (auto i = selected.size(); i-- > 0;) {
        TCardItem* item = selected[i];
        if (!all && HoldsItem(item))
            continue;
        item->Selected = false;
        item->InvalidateSide();
        selected.erase(selected.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

TCardItem* TCardSide::ItemAt(int x, int y) const
{
    const auto pass = [&](auto inPass) -> TCardItem* {
        for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
            if (inPass((*it)->Kind) && (*it)->HitTest(x, y) != -1)
                return *it;
        }
        return nullptr;
    };
    if (TCardItem* text = pass([](int kind) { return kind < 200; }))
        return text;
    // Texts pass this test too, but they have all missed in the first pass.
    if (TCardItem* other = pass([](int kind) { return kind != 203; }))
        return other;
    return pass([](int kind) { return kind == 203; });
}

void TCardSide::CountContent()
{
    // The counts are a snapshot: CountOfKind answers from the last call here, not from the current
    // items. Kinds 100 to 299 map to slots 0 to 199.
    contentCounts_.fill(0);
    for (const TCardItem* item : items_) {
        if (item->Kind >= 100 && item->Kind <= 299)
            contentCounts_[item->Kind - 100] += item->HasContent() ? 1 : 0;
    }
}

int TCardSide::CountOfKind(int kind) const
{
    return kind >= 100 && kind <= 299 ? contentCounts_[kind - 100] : 0;
}

void TCardSide::Invalidate()
{
    if (view_)
        view_->InvalidateView();
}

void TCardSide::InvalidateCardSides()
{
    // The selection may hold items of the card's other sides, so those are repainted as well.
    if (card_)
        card_->InvalidateSides();
    else
        Invalidate();
}

void TCardSide::PaintGuides(QPainter& p, int width, int height)
{
    if (readOnly_ || !Active || !card_ || card_->SelectedItems.empty())
        return;
    int minLeft = INT_MAX;
    int minTop = INT_MAX;
    for (TCardItem* item : card_->SelectedItems) {
        minLeft = std::min(minLeft, item->GetPixelLeft());
        minTop = std::min(minTop, item->GetPixelTop());
    }
    // Bounded by the buffer, so a side of absurd size does not cost a long run of invisible dots.
    DrawDotted(p, minLeft, 0, std::min(height, buffer_.height()), true, kGuideColor);
    DrawDotted(p, 0, minTop, std::min(width, buffer_.width()), false, kGuideColor);
}

void TCardSide::Paint()
{
    const int w = GetPixelWidth();
    const int h = GetPixelHeight();
    const int shadow = MmToPixels(GetShadowMM(), Dpi());
    // The buffer is made on the first paint (cards that are only read and written never
    // need one) at the side's size, as only that much of it reaches the screen; it grows with
    // the side (a high zoom) and never shrinks. A side beyond the largest buffer (a card file
    // with absurd sizes) is painted clipped to it.
    const int wanted = std::clamp(Width(), std::max(buffer_.width(), 1), kMaxBufferSize);
    // The lower bound is the present size, which keeps the buffer from shrinking: a height of 300
    // with a 500-pixel buffer stays 500, while 9000 becomes 4096.
    const int wantedHeight = std::clamp(Height(), std::max(buffer_.height(), 1), kMaxBufferSize);
    if (wanted > buffer_.width() || wantedHeight > buffer_.height())
        buffer_ = QImage(wanted, wantedHeight, QImage::Format_RGB32);
    QPainter p(&buffer_);
    // The card area covers the shadow except for a strip at its right and bottom.
    p.fillRect(0, 0, Width(), Height(), ColorFromBgr(ParentColor));
    p.fillRect(shadow, shadow, w, h, kShadowColor);
    p.fillRect(0, 0, w, h, ColorFromBgr(BackColor));
    PaintGuides(p, w, h);

    PaintLayer(p, items_, [](int kind) { return kind == 203; });
    PaintLayer(p, items_, [](int kind) { return kind == 204; });
    // Repeated because kinds 203 and 204 may have covered the guides; the layers that follow still
    // paint over them.
    PaintGuides(p, w, h);
    PaintLayer(p, items_, [](int kind) { return kind == 201; });
    PaintLayer(p, items_, [](int kind) { return kind == 202; });
    PaintLayer(p, items_, [](int kind) { return kind == 205; });
    PaintLayer(p, items_, [](int kind) { return kind < 200; });

    if (HoverShown)
        DrawOutline(p, HoverFrame, kHoverColor);
    // A press on blank ground shows the rubber band, a press on an item the mark, so the two never
    // appear together.
    if (!readOnly_ && MouseHeld && !CurrentItem)
        DrawOutline(p, {RubberStartX, RubberStartY, RubberEndX, RubberEndY}, kRubberColor);
    if (!readOnly_ && MouseHeld && CurrentItem && MarkActive)
        DrawOutline(p, {MarkStartX, MarkStartY, MarkEndX, MarkEndY}, kMarkColor);
    DrawOutline(p, {0, 0, w, h}, Active && !readOnly_ ? kActiveBorderColor : kBorderColor);
}

bool TCardSide::SaveAsPng(QIODevice& device)
{
    DeselectItems(true);
    Paint();
    // A deep copy, so the buffer can be released before the picture is written.
    const QImage picture = buffer_.copy(0, 0, GetPixelWidth(), GetPixelHeight());
    if (!view_)
        ReleaseBuffer();
    return device.seek(0) && picture.save(&device, "PNG");
}

void TCardSide::NormalizeRect(TRect& r)
{
    if (r.Left > r.Right)
        std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
}

bool TCardSide::RectInside(const TRect& r, int left, int top, int width, int height)
{
    // Expects a normalized r. Touching edges count as inside: left 4 and width 6 fit a right edge
    // of 10.
    return left >= r.Left && top >= r.Top && left + width <= r.Right && top + height <= r.Bottom;
}

void TCardSide::WriteProps(TCardProps& props) const
{
    // The blank after the height is what stored cards hold.
    props.AddNumber('h', HeightMM(), " ");
    props.AddNumber('w', WidthMM());
    props.AddColor('c', BackColor);
}

void TCardSide::ReadProps(const TCardProps& props)
{
    // The side's position is neither written nor read here.
    SetWidthMM(props.Number('w'));
    SetHeightMM(props.Number('h'));
    // A list without a colour resets the background to white instead of keeping the current one.
    BackColor = props.Color('c', 0xFFFFFF);
}

QString TCardSide::GetPropText() const
{
    TCardProps props;
    WriteProps(props);
    return props.ToText();
}

void TCardSide::SetPropText(const QString& text)
{
    TCardProps props;
    props.ReadText(text);
    ReadProps(props);
}
