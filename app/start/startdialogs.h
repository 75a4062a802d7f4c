#pragma once

class QWidget;

// The update dialog for a login result (100: a newer version exists; -4: this version may no
// longer log in), with the download address and notes of the service configuration.
void ShowUpdateDialog(QWidget* owner, int code);
// The about box, modal over `owner`.
void ShowAboutBox(QWidget* owner);
