#pragma once
#include <QString>

class QWidget;

// The program's modal message box: buttons 0 one button ("确定"), 1 OK and Cancel,
// 2 Yes and No, 3 OK and Cancel with Cancel on Enter (a question whose OK loses what the user
// made), any other value as 1. Returns 1 for the first button (or Enter), 2 for
// the second (or Escape, also with one button), 0 when closed by its title strip; callers
// compare with 1. Main thread only; a null owner centres the box on the active window. Shown through the installed prompter, so tests script the answer.
int ShowInfoBox(QWidget* owner, const QString& title, const QString& text, int buttons);
