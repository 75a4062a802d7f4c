#pragma once
#include <QString>

// Texts of the groups area: names typed by the user and multi-line texts, which travel with
// CRLF line ends and are shown with LF.

// `text` without the blanks and control characters (code points up to U+0020) at either end.
QString TrimBlanksAndControls(const QString& text);

// Every line end as CRLF, for the service.
QString WireText(const QString& screenText);
// Every line end as LF, for the edits.
QString ScreenText(const QString& wireText);
