#pragma once

class QScrollArea;
class QSize;
class QWidget;

// Puts `content` into a scroll area that takes its place (its slot in its parent's layout, or
// its geometry), so that a window smaller than `content` shows it with scroll bars. A content
// with a layout of its own shrinks down to that layout's minimum; one whose children are placed
// by geometry keeps `natural`, the size they were placed for. Keyboard focus moving into the
// content scrolls to the focused control.
QScrollArea* ScrollInPlace(QWidget& content, const QSize& natural);
