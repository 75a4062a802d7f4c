#pragma once
#include <QString>

class QWidget;

// The program's modal message box: buttons 0 one button ("确定"), 1 OK and Cancel,
// 2 Yes and No, 3 OK and Cancel with Cancel on Enter (a question whose OK loses what the user
// made, or acts on many things at once: ConfirmBox), any other value as 1. Returns 1 for the first button (or Enter), 2 for
// the second (or Escape, also with one button), 0 when closed by its title strip; callers
// compare with 1. Main thread only; a null owner centres the box on the active window. Shown through the installed prompter, so tests script the answer.
int ShowInfoBox(QWidget* owner, const QString& title, const QString& text, int buttons);

// What the OK of a confirmation does.
enum class TConfirmKind {
    One,   // acts on the one thing the user chose: OK on Enter
    Many,  // acts on many things at once (every request, every conversation, what is ticked):
           // Cancel on Enter, so that a stray Enter never answers for all of them
};

// Asks `text` with OK and Cancel (ShowInfoBox); true when the user chose OK.
bool ConfirmBox(QWidget* owner, const QString& text, TConfirmKind kind);
