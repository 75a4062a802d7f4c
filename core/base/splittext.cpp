/*
 * Splits a text with QString::split after settling empty input itself, and builds the line-break
 * replacement on that split.
 */
#include "core/base/splittext.h"

QStringList SplitText(const QString& text, const QString& separator)
{
    if (text.isEmpty())
        return {};
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString TextToHtmlBreaks(const QString& text)
{
    return SplitText(text, QStringLiteral("\r\n")).join(QStringLiteral("<br/>"));
}
