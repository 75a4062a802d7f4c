#pragma once
#include <QString>
#include <QStringList>

// Texts of the groups area: names typed by the user and multi-line texts, which travel with
// CRLF line ends and are shown with LF.

// `text` without the blanks and control characters (code points up to U+0020) at either end.
QString TrimBlanksAndControls(const QString& text);

// Every line end as CRLF, for the service.
QString WireText(const QString& screenText);
// Every line end as LF, for the edits.
QString ScreenText(const QString& wireText);

// `format` with its "%s" filled by `values` in order, as plain text: a value is never read as
// a format, so a "%s" inside one stays as it is. A "%s" past the last value stays empty.
QString FillLiteral(const QString& format, const QStringList& values);
