#pragma once

class QScrollArea;

// Scrolls `area` to each control inside it that takes the keyboard focus, however the focus came:
// a scroll area does so by itself only when Tab moves within it, not when the focus comes in
// from outside it (a tool bar above, the title strip, a box that closed). A click leaves the
// area where it is: what the user clicks is in view, and a scroll under the pointer would move
// it away from the drag it may start. A control larger than the area's view that shows in part
// is left where it is.
void KeepFocusInView(QScrollArea& area);
