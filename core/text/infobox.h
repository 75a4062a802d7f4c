#pragma once
#include <QString>

class QWidget;

// The program's modal message box: buttons 0 one button ("确定"), 1 OK and Cancel,
// 2 Yes and No, any other value as 1. Returns 1 for the first button (or Enter), 2 for
// the second (or Escape). Main thread only; a null owner leaves the box to the
// application. Shown through the installed prompter, so tests script the answer.
int ShowInfoBox(QWidget* owner, const QString& title, const QString& text, int buttons);
