#pragma once
#include <QString>
#include <QtGlobal>

// Messages that Qt's libraries write to standard error where nothing is wrong: a warning on a
// computer without a sound server, where the program copes without one (the voice module finds
// no device and says so in the log itself), and the web engine's description of its OpenGL
// set-up. They are dropped; every other message goes on to the handler installed before. Main
// thread, once, at start-up.
void QuietExpectedQtWarnings();

// True for a warning that QuietExpectedQtWarnings drops.
bool IsExpectedQtWarning(QtMsgType type, const QString& message);
