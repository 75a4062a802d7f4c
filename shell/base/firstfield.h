#pragma once

class QWidget;

// The first text field (line edit, text edit, spin box, editable combo box) in `window`'s Tab
// chain that the user could type in once the window shows, or null. Windows give it the
// focus when they open, so typing goes to the field and not to a button before it.
QWidget* FirstField(QWidget* window);
