#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

class QTextEdit;

// The runs of an SMS instruction: the texts around the "%s" of a format and the way codes and
// gateway numbers are split into coloured and bold runs.

// The blue and the red of the design, darkened to read at 4.5:1 on white and on the light
// grey of the mobile binding's view.
inline const QColor kSmsBlue{0, 120, 180};
inline const QColor kSmsRed{204, 65, 26};
inline const QColor kSmsText{62, 58, 57};

// The format cut at its first `count - 1` "%s": always `count` pieces, the missing ones empty.
QStringList FormatPieces(const QString& format, int count);

// A code in its three groups: up to 3 characters all in the first; otherwise characters 1-3,
// the next four at most, and whatever follows the seventh.
QStringList SmsCodeGroups(const QString& code);

// Appends the gateway number: its first three characters in blue, the rest in blue bold.
void AppendGatewayRuns(QTextEdit* edit, const QString& gateway, const QString& fontName, int size);
