#pragma once
#include <QColor>
#include <QString>

// The product's own colours, as its windows use them.
namespace skin {
inline const QColor kBlue{13, 111, 184};       // title strips, links, selected tabs
inline const QColor kDarkBlue{18, 69, 107};    // window frames
inline const QColor kText{62, 58, 57};         // labels and link texts at rest
inline const QColor kDisabled{148, 148, 148};  // labels of disabled buttons
inline const QColor kLine{199, 201, 202};      // separators and side panels
inline const QColor kPanel{240, 240, 240};     // dialog bodies
inline const QColor kHoverBlue{40, 140, 215};  // a lighter step of kBlue for hovered grounds

// The colour of a glyph in a button state ("normal", "hover", "down", "off").
QColor StateColour(const QString& state);
// A named tone of skin.tsv ("blue", "red", "white", ...); invalid for an unknown name.
QColor ToneColour(const QString& tone);
// The glyph colour of a row: its tone when it names one, else its state's colour.
QColor GlyphColour(const QString& state, const QString& tone);
// A button ground's colour in a state: lighter when hovered, darker when pressed, grey when off.
QColor StateShade(const QColor& base, const QString& state);
}  // namespace skin
