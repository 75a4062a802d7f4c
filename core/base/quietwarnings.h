#pragma once
#include <QString>
#include <QtGlobal>

// Warnings that Qt's libraries write to standard error on a computer without a sound server,
// where the program copes without one: the voice and sound modules find no device and say so
// in the log themselves. Such a warning is dropped; every other message goes on to the handler
// installed before. Main thread, once, at start-up.
void QuietExpectedQtWarnings();

// True for a warning that QuietExpectedQtWarnings drops.
bool IsExpectedQtWarning(QtMsgType type, const QString& message);
