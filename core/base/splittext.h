#pragma once
#include <QString>
#include <QStringList>

// The pieces of `text` between the occurrences of `separator`, found left to right without
// overlap, empty pieces included: a separator at the end gives an empty last piece, a text
// without it gives one piece. An empty text gives an empty list; an empty separator gives
// the whole text as one piece. Texts of any length are split whole.
QStringList SplitText(const QString& text, const QString& separator);

// Every CR LF of `text` becomes "<br/>". Nothing else is touched, so text from other users
// must be HTML-escaped (QString::toHtmlEscaped) before it goes through here.
// No caller needs it yet.
QString TextToHtmlBreaks(const QString& text);
