/*
 * Gives card items their shared behaviour: identity, geometry held inside the side, painting with
 * handles, and hit tests. The millimetre setters clamp against side_, report through Changed and
 * hand the value to TCardControl; without a side they only store it. The Nudge methods work in
 * pixels instead, moving first and correcting afterwards. Draw records the handle frame that
 * HitTest later reads, so handles are found where they were last painted.
 */
#include "card/carditem.h"

#include "card/cardprops.h"
#include "card/cardside.h"

#include <QPainter>
#include <QUuid>

#include <cstdlib>

QString TCardItem::NewItemId()
{
    // Formatted by hand: QString::toUpper() would cost more than the rest of a new item.
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QUuid uuid = QUuid::createUuid();
    // 38 characters are 32 digits, four dashes and two braces. The string starts uninitialized, so
    // the writes below must fill every position.
    QString id(38, Qt::Uninitialized);
    QChar* out = id.data();
    // Writes the highest digit first: 0x2F with two digits gives '2' at shift 4, then 'F' at shift
    // 0.
    const auto hex = [&out](quint64 value, int digits) {
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            *out++ = QLatin1Char(kHex[(value >> shift) & 0xF]);
    };
    *out++ = u'{';
    hex(uuid.data1, 8);
    *out++ = u'-';
    hex(uuid.data2, 4);
    *out++ = u'-';
    hex(uuid.data3, 4);
    *out++ = u'-';
    // The first two bytes of data4 form the fourth group; the other six form the last one.
    hex(quint64(uuid.data4[0]) << 8 | uuid.data4[1], 4);
    *out++ = u'-';
    for (int n = 2; n < 8; ++n)
        hex(uuid.data4[n], 2);
    *out = u'}';
    return id;
}

TCardItem::TCardItem() : TCardItem(TWithoutId{})
{
    ItemId = NewItemId();
}

TCardItem::TCardItem(TWithoutId)
{
    SetPixelHeight(45);
    SetPixelWidth(100);
}

TCardItem::~TCardItem()
{
    // A link is cleared only if the partner points back here, so a partner already paired with
    // another item keeps that pairing.
    if (LabelItem && LabelItem->ValueItem == this)
        LabelItem->ValueItem = nullptr;
    if (ValueItem && ValueItem->LabelItem == this)
        ValueItem->LabelItem = nullptr;
    if (side_)
        side_->Detach(this);
}

void TCardItem::SetMode(int)
{}

void TCardItem::DrawContent(QPainter&)
{}

QString TCardItem::GetText() const
{
    return {};
}

void TCardItem::SetText(const QString&)
{}

void TCardItem::CloneTo(TCardSide&) const
{}

bool TCardItem::HasContent() const
{
    return true;
}

int TCardItem::ReadProps(const TCardProps&)
{
    return 1;
}

void TCardItem::WriteProps(TCardProps&) const
{}

int TCardItem::SetPropText(const QString& text)
{
    TCardProps props;
    props.ReadText(text);
    return ReadProps(props);
}

QString TCardItem::GetPropText() const
{
    TCardProps props;
    WriteProps(props);
    return props.ToText();
}

void TCardItem::FitToSide(int)
{}

// An item at least as wide as its side is pinned to pixel 0, read-only or not, and no change is
// reported. Otherwise the right edge limits x: on a 90 mm side, a 30 mm item asked to go to 70
// ends at 60. Changed fires before the store, so a handler that reads LeftMM() still gets the old
// value.
void TCardItem::SetLeftMM(double x)
{
    if (side_) {
        if (GetPixelWidth() >= side_->GetPixelWidth()) {
            SetPixelLeft(0);
            return;
        }
        if (!ReadOnly) {
            if (x < 0)
                x = 0;
            if (x + WidthMM() > side_->WidthMM())
                x = side_->WidthMM() - WidthMM();
        }
        Changed();
    }
    TCardControl::SetLeftMM(x);
}

void TCardItem::SetTopMM(double y)
{
    if (side_) {
        if (GetPixelHeight() >= side_->GetPixelHeight()) {
            SetPixelTop(0);
            return;
        }
        if (!ReadOnly) {
            if (y < 0)
                y = 0;
            if (y + HeightMM() > side_->HeightMM())
                y = side_->HeightMM() - HeightMM();
        }
        Changed();
    }
    TCardControl::SetTopMM(y);
}

// The left edge stays put and the width gives way: on a 90 mm side, an item at 60 asked for 40
// gets 30.
void TCardItem::SetWidthMM(double w)
{
    if (side_) {
        if (!ReadOnly) {
            if (w < 0)
                w = 0;
            if (LeftMM() + w > side_->WidthMM())
                w = side_->WidthMM() - LeftMM();
        }
        Changed();
    }
    TCardControl::SetWidthMM(w);
}

void TCardItem::SetHeightMM(double h)
{
    if (side_) {
        if (!ReadOnly) {
            if (h < 0)
                h = 0;
            if (TopMM() + h > side_->HeightMM())
                h = side_->HeightMM() - TopMM();
        }
        Changed();
    }
    TCardControl::SetHeightMM(h);
}

void TCardItem::StoreGeometryMM(double left, double top, double width, double height)
{
    // Qualified calls go straight to the base, past the clamping and reporting overrides.
    TCardControl::SetLeftMM(left);
    TCardControl::SetTopMM(top);
    TCardControl::SetWidthMM(width);
    TCardControl::SetHeightMM(height);
}

// On a 300 pixel side, an item 100 wide at 195 nudged by 10 lands on 205, sticks out by 5 and is
// set back to 200. Changed fires after the correction, even when the item ends where it began.
void TCardItem::NudgeLeft(int dx)
{
    SetPixelLeft(GetPixelLeft() + dx);
    if (GetPixelLeft() < 0)
        SetPixelLeft(0);
    if (side_ && GetPixelLeft() + GetPixelWidth() > side_->GetPixelWidth())
        SetPixelLeft(side_->GetPixelWidth() - GetPixelWidth());
    Changed();
}

void TCardItem::NudgeTop(int dy)
{
    SetPixelTop(GetPixelTop() + dy);
    if (GetPixelTop() < 0)
        SetPixelTop(0);
    if (side_ && GetPixelTop() + GetPixelHeight() > side_->GetPixelHeight())
        SetPixelTop(side_->GetPixelHeight() - GetPixelHeight());
    Changed();
}

// A step that would leave no width is ignored: width 3 with dw = -5 stays 3.
void TCardItem::NudgeWidth(int dw)
{
    if (GetPixelWidth() + dw > 0)
        SetPixelWidth(GetPixelWidth() + dw);
    if (side_ && GetPixelLeft() + GetPixelWidth() > side_->GetPixelWidth())
        SetPixelWidth(side_->GetPixelWidth() - GetPixelLeft());
    Changed();
}

void TCardItem::NudgeHeight(int dh)
{
    if (GetPixelHeight() + dh > 0)
        SetPixelHeight(GetPixelHeight() + dh);
    if (side_ && GetPixelTop() + GetPixelHeight() > side_->GetPixelHeight())
        SetPixelHeight(side_->GetPixelHeight() - GetPixelTop());
    Changed();
}

// Numbers run down the left edge, then top and bottom middle, then down the right edge; default
// serves 8.
QPoint TCardItem::HandlePoint(int number) const
{
    const TRect& f = handleFrame_;
    const int midX = (f.Left + f.Right) / 2;
    const int midY = (f.Top + f.Bottom) / 2;
    switch (number) {
    case 1: return {f.Left, f.Top};
    case 2: return {f.Left, midY};
    case 3: return {f.Left, f.Bottom};
    case 4: return {midX, f.Top};
    case 5: return {midX, f.Bottom};
    case 6: return {f.Right, f.Top};
    case 7: return {f.Right, midY};
    default: return {f.Right, f.Bottom};
    }
}

void TCardItem::Draw(QPainter& canvas)
{
    canvas.save();
    DrawContent(canvas);
    const int left = GetPixelLeft();
    const int top = GetPixelTop();
    // The inset of 2 keeps the 4x4 squares, centred on the frame's points, inside the item: with
    // left 10 and width 100 the frame runs from 12 to 108 and the squares cover 10 to 109. It is
    // measured after DrawContent, so it fits the size the content leaves.
    handleFrame_ = {left + 2, top + 2, left + GetPixelWidth() - 2, top + GetPixelHeight() - 2};
    if (Selected && !ReadOnly) {
        for (int n = 1; n <= 8; ++n) {
            const QPoint h = HandlePoint(n);
            canvas.fillRect(h.x() - 2, h.y() - 2, 4, 4, QColor(0, 0, 255));
        }
    }
    canvas.restore();
}

void TCardItem::Draw()
{
    if (!side_ || side_->buffer_.isNull())
        return;
    QPainter canvas(&side_->buffer_);
    Draw(canvas);
}

int TCardItem::HitTest(int x, int y) const
{
    // Handles are tried before the bounds because they lie inside them and would otherwise report
    // 0. On an item so small that handles overlap, the lowest number wins.
    for (int n = 1; n <= 8; ++n) {
        const QPoint h = HandlePoint(n);
        if (std::abs(x - h.x()) <= 2 && std::abs(y - h.y()) <= 2)
            return n;
    }
    if (x >= Left() && x <= Left() + Width() && y >= Top() && y <= Top() + Height())
        return 0;
    return -1;
}

void TCardItem::InvalidateSide()
{
    if (side_)
        side_->Invalidate();
}
