#pragma once
#include <QProxyStyle>

// The program's style: Qt's Fusion, whose scroll bar draws its thumb a shade lighter than the
// groove, with a thumb that stands out from the groove by 3:1 or more and darkens under the
// pointer and while dragged. Lists that Qt's own delegate paints mark their current row as
// every painted list does (PaintRowFocusMark), not with Fusion's frame on every row the focus is
// on, a clicked one too. A check box's outline is drawn halfway between its text colour and its
// ground, so the box stands out from what it stands on by 3:1 or more (Fusion's light grey
// outline shows at 1.7:1 on white). A tree's expander takes the colour of its row's text.
class TSkinStyle final : public QProxyStyle {
public:
    static constexpr QColor kThumb{118, 118, 118};
    static constexpr QColor kThumbActive{94, 94, 94};

    TSkinStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

// Makes the skin's style the application's, as the program's start does, before its palette
// (InstallSkinPalette): a new style would otherwise bring its own.
void InstallSkinStyle();
