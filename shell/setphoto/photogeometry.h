#pragma once
#include <QRect>
#include <QSize>

// The integer arithmetic of the set-photo dialog.
namespace photogeometry {

constexpr int kCanvasSide = 400;
constexpr int kPreviewSide = 110;

// A picture of w x h fitted into the 400 x 400 canvas, proportions kept (integer division);
// an empty size for a picture without width or height.
QSize DisplaySize(int w, int h);

// The initial frame: 110 x 110 centred on the display picture, or the display's smaller side
// when that is under 110, so the frame starts inside the picture.
QRect InitialFrame(QSize display);

// The part of the source picture under the display rectangle (l, t)-(r, b): every coordinate
// scaled by the width ratio source / display (one ratio for both axes).
QRect SourceRect(int sourceWidth, int displayWidth, int l, int t, int r, int b);

}  // namespace photogeometry
