/*
 * Keeps a card's rule as a box and paints it as one filled rectangle. Mode decides which box side
 * is the length: the height in mode 1, otherwise the width, with the thickness on the other side.
 * SetLength and SetThickness consult Mode on each call, so it must be right before they run or be
 * changed through SetMode afterwards.
 */
#include "card/carline.h"

#include "card/cardprops.h"
#include "card/cardside.h"
#include "card/cardvalues.h"

#include <QPainter>

TCarLine::TCarLine() : TCarLine(TWithoutId{})
{
    ItemId = NewItemId();
}

TCarLine::TCarLine(TWithoutId) : TCardItem(TWithoutId{})
{
    TCarLine::SetMode(0);
    Kind = kKindRule;
    SetThickness(5.0);
    SetWidthMM(50.0);
    // Blue is in the high byte, so this paints as red 64, green 128, blue 255.
    SetColor(0xFF8040);
}

void TCarLine::SetMode(int m)
{
    // Swapping the sides keeps length and thickness through a turn: 50 x 5 becomes 5 x 50.
    if (m != Mode) {
        const double oldWidth = WidthMM();
        const double oldHeight = HeightMM();
        SetWidthMM(oldHeight);
        SetHeightMM(oldWidth);
    }
    Mode = m;
    Changed();
}

void TCarLine::SetX(double mm)
{
    SetLeftMM(mm);
    Changed();
}

void TCarLine::SetY(double mm)
{
    SetTopMM(mm);
    Changed();
}

void TCarLine::SetLength(double mm)
{
    if (Mode == 1)
        SetHeightMM(mm);
    else
        SetWidthMM(mm);
    Changed();
}

void TCarLine::SetThickness(double mm)
{
    if (Mode == 1)
        SetWidthMM(mm);
    else
        SetHeightMM(mm);
    Changed();
}

void TCarLine::SetColor(int bgr)
{
    Color = bgr;
    Changed();
}

void TCarLine::DrawContent(QPainter& canvas)
{
    // Row by row, each row ending before its end point, so the bar fills exactly its box;
    // a box of no height still shows one row, one of no width one pixel.
    const int left = GetPixelLeft();
    const int top = GetPixelTop();
    const int width = std::max(1, GetPixelWidth());
    const int rows = std::max(1, GetPixelHeight());
    canvas.fillRect(left, top, width, rows, ColorFromBgr(Color));
}

void TCarLine::CloneTo(TCardSide& side) const
{
    TCarLine* copy = side.AddItem(std::make_unique<TCarLine>());
    copy->Kind = Kind;
    copy->SetX(GetX());
    copy->SetY(GetY());
    copy->SetLength(GetLength());
    copy->SetThickness(GetThickness());
    copy->SetColor(Color);
    copy->Align = Align;
    // The new copy is still in mode 0 when its sizes are set; for a mode 1 rule this call swaps
    // them into place.
    copy->SetMode(Mode);
    copy->Hidden = Hidden;
    copy->ItemId = ItemId;
    copy->ParentId = ParentId;
}

void TCarLine::WriteProps(TCardProps& props) const
{
    props.AddNumber('x', GetX());
    props.AddNumber('y', GetY());
    props.AddNumber('w', GetThickness());
    props.AddNumber('l', GetLength());
    props.AddInt('m', Mode);
    props.AddColor('c', Color);
}

int TCarLine::ReadProps(const TCardProps& props)
{
    Color = props.Color('c', 0);
    // Assigned directly, without SetMode's swap, and before the sizes: with m = 1, l = 50 must
    // land in the height and w = 5 in the width.
    Mode = props.Int('m');
    SetLength(props.Number('l'));
    SetThickness(props.Number('w'));
    SetX(props.Number('x'));
    SetY(props.Number('y'));
    Changed();
    return 1;
}
