#pragma once
#include "card/carditem.h"

// A straight bar on a side (kind 201). Mode 0 is horizontal (length = width, thickness =
// height), mode 1 vertical (length = height, thickness = width).
class TCarLine : public TCardItem {
public:
    TCarLine();
    explicit TCarLine(TWithoutId);

    // Turning the bar exchanges its width and height.
    void SetMode(int m) override;
    void DrawContent(QPainter& canvas) override;
    void CloneTo(TCardSide& side) const override;
    int ReadProps(const TCardProps& props) override;
    void WriteProps(TCardProps& props) const override;

    double GetX() const { return LeftMM(); }
    double GetY() const { return TopMM(); }
    double GetLength() const { return Mode == 1 ? HeightMM() : WidthMM(); }
    double GetThickness() const { return Mode == 1 ? WidthMM() : HeightMM(); }
    void SetX(double mm);
    void SetY(double mm);
    void SetLength(double mm);
    void SetThickness(double mm);
    void SetColor(int bgr);

    int Color = 0xFF8040;  // blue in the high byte
};
