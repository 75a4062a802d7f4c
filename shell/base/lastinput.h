#pragma once

// Whether the user's last press was a key, rather than a mouse button, a touch or a pen: the
// focus mark shows where the keyboard is in use (KeepsFocusFrame, focusframebutton.h). The
// watch over the program's input starts with the application; before any press it answers
// false.
bool LastInputWasKey();
