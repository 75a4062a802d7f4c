#pragma once

class QWidget;

// Where the activation goes once the window `closing` has hidden: the modal dialog still up
// (nothing else takes input), else its owner's window, or that window's owner, when on screen,
// else another window of the program on screen. Null when none is.
QWidget* ReturnWindow(const QWidget* closing);

// Activates ReturnWindow(closing) and gives its focus back to `lastFocus` (the control that
// had it when `closing` opened) when that is still there to take it, else to the control the
// window remembers, else to its first field or control.
void ReturnFocus(const QWidget* closing, QWidget* lastFocus);
