#pragma once

// Whether the user's last press was a key, rather than a mouse button, a touch or a pen: the
// focus mark shows where the keyboard is in use (KeepsFocusFrame, focusframebutton.h). The
// watch over the program's input starts with the application; before any press it answers
// false.
bool LastInputWasKey();

class QWidget;

// Whether the keyboard has steered since the mouse last pressed inside `area` (the widget or one
// of its children): a key that moves the focus or a current item (Tab, the arrows, Page Up and
// Down, Home, End) came after that press, or the last press was elsewhere. True before any press.
bool KeyboardSteeredSincePressIn(const QWidget* area);
