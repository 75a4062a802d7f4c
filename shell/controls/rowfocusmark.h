#pragma once

class QPainter;
class QStyleOptionViewItem;

// Draws the focus mark on the row of a painted list that holds the list's current item, over
// what the row's delegate painted: the rings every painted control shows (PaintFocusFrame),
// inside the row's edge. Only while the list has the focus (the view then gives the current
// row State_HasFocus) and the user's last press was a key: a row clicked with the mouse shows
// its selection and no frame, as a clicked button shows none. Each delegate calls it last.
void PaintRowFocusMark(QPainter& painter, const QStyleOptionViewItem& option);
