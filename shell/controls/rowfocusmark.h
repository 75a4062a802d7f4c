#pragma once

class QPainter;
class QStyleOptionViewItem;
class QWidget;

// Draws the focus mark on the row of a painted list that holds the list's current item, over
// what the row's delegate painted: the rings every painted control shows (PaintFocusFrame),
// inside the row's edge. Only while the list has the focus (the view then gives the current
// row State_HasFocus) and RowFocusMarkShown holds. Each delegate calls it last.
void PaintRowFocusMark(QPainter& painter, const QStyleOptionViewItem& option);

// Whether the list `view` (an item view, or its viewport) shows the focus mark on its current
// row: while the last press was a key, unless the mouse pressed in the list and no key has
// steered since (KeyboardSteeredSincePressIn). A row chosen with the mouse shows its selection
// and no mark, whatever key is pressed next (Ctrl to copy, a letter that finds nothing), so the
// mark never reads as a second selection; Tab or an arrow brings it. False for any other widget.
bool RowFocusMarkShown(const QWidget* view);
