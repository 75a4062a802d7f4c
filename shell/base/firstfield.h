#pragma once

class QWidget;

// The text field (line edit, text edit, spin box, editable combo box) inside `area` that a
// window opening on it gives the focus: the first in the Tab chain that is still empty, else
// the first; only fields the user could type in once the area shows count. Null when there is
// none. A window whose account is filled in in advance thus opens on its password, and typing
// never goes to a button before the field.
QWidget* FirstField(QWidget* area);

// FirstField(area), else the first control inside `area` that Tab reaches: a window opening on
// an area with nothing to type in still takes the focus inside it.
QWidget* FirstFieldOrControl(QWidget* area);
