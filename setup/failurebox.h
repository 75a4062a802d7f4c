#pragma once
#include <QString>

class QMessageBox;
class QWidget;

// The launcher's one message box: the failure caption as its title and `body` as selectable
// text (the user copies the path and the install command from it), centred over `owner`.
// Returns when the user has answered it.
void ShowFailureBox(QWidget* owner, const QString& body);

// The box ShowFailureBox shows, built but not shown; tests look into it.
QMessageBox* MakeFailureBox(QWidget* owner, const QString& body);
