#pragma once

class QAbstractButton;
class QDialog;

// Enter (Return or the keypad's) clicks `accept` and Escape clicks `cancel` in `dialog`, as a
// user who presses them means; either may be null (Escape then closes the dialog as Qt does).
// A key the focused control takes itself (Enter in a multi-line edit, Space on a button) stays
// with it; a hidden or disabled button is not clicked.
void SetDialogKeys(QDialog* dialog, QAbstractButton* accept, QAbstractButton* cancel);
