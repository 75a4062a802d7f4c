#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// The box text after a card was sent to several recipients: every recipient whose line
// ("id=code") carries a code other than 0 and -1001 under a line of 20 dashes, with its display
// name and the code's text. A line without a code reads as 0. Empty when no line fails.
QString SendFailureText(const QStringList& lines, const std::function<QString(const QString& id)>& nameOf);
