#pragma once
#include "shell/base/imagebutton.h"

#include <QColor>
#include <QList>
#include <QStringList>

class QWidget;

// Pieces the two exchange pages share.
namespace exchangelook {

inline constexpr int kButtonWidth = 112;
inline constexpr int kButtonHeight = 38;
inline constexpr int kArrowPanelWidth = 32;

// A picture button of 112 x 38 at `x` in `parent` with a caption on it, which turns bold while
// the mouse is on the button.
TImageButton* MakeCaptionedButton(QWidget* parent, int x, const tagImgBtnFilename& names, const QColor& textColour);

// Gives the captioned buttons of `panel` their texts and lines them up from the left with
// `gap` pixels between them; a button grows when its text (bold, as under the mouse) would not
// fit its picture, and the panel takes the width of the row.
void SetButtonCaptions(QWidget* panel, const QList<TImageButton*>& buttons, const QStringList& texts, int gap);

// A white strip of 32 pixels holding a previous (left) or next arrow button, hidden at first;
// the arrow is returned.
TImageButton* MakeArrow(QWidget* strip, bool next);

// With more than one row, the previous arrow shows unless `row` is the first and the next one
// unless it is the last; with one row or none both are hidden.
void ShowArrows(TImageButton* pre, TImageButton* next, int row, int count);

}  // namespace exchangelook
