#pragma once

class QBoxLayout;
class QColor;
class QWidget;
class Tfmpagebar;

// Looks and clicks the company workspace's windows share, so they stay alike.

// Cards in the workspace's card panes are drawn larger than in the card collection.
inline constexpr double kCardZoom = 1.2;

// Paints `w`'s background in `colour`: plain Qt widgets are transparent by default.
void FillBackground(QWidget* w, const QColor& colour);

// The white strip at the foot of a company list, `height` high, with the page bar centred in
// it; the strip goes at the end of `column`, in `owner`.
Tfmpagebar* AddPageBarStrip(QWidget* owner, QBoxLayout* column, int height);
