#pragma once

class QKeyEvent;
class QWidget;

// Enter on a focused push button clicks it, as Space does. A button that is kept from being a
// dialog's default (so that Enter in a field does not end the dialog) ignores Enter itself, and
// the dialog would then press its default button or nothing. A dialog's keyPressEvent calls
// this first; true: the key was taken.
bool ClickFocusedButtonOnEnter(QWidget* dialog, QKeyEvent* e);
