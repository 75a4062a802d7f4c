#pragma once
#include <QProxyStyle>

// Draws tall scroll bars in bands of at most kBandLines device lines. The raster engine hands
// every fill or line set taller than about 96 scan lines to its thread pool, and on a loaded
// machine that hand-off costs more than drawing the whole bar; in bands every call stays on
// the painting thread.
//
// A band must be a bound the base style cannot lift (styles replace the painter's clip while
// they draw), so the bar is drawn into a picture of its own, one band at a time under that
// picture's system clip, and the picture is copied onto the painter. The base style draws every
// pixel once from the same option (hover and pressed state included), so the bar looks exactly
// as the base style draws it. A bar that is not opaque, or a painter that would not copy the
// picture pixel for pixel, gets the base style's own drawing. Everything else is the base
// style's.
class TBandedScrollStyle final : public QProxyStyle {
public:
    static constexpr int kBandLines = 64;

    // Takes ownership of `base`; without one it draws with a style of the application's kind.
    explicit TBandedScrollStyle(QStyle* base = nullptr);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

private:
    bool DrawBanded(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
};

// The program's one banded style, for scroll bars that are tall and repaint often.
QStyle* BandedScrollStyle();
