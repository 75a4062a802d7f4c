/*
 * Copies the format piece by piece into a separate result and searches the format alone, so
 * inserted values are not scanned.
 */
#include "core/text/fillliteral.h"

QString FillLiteral(const QString& format, const QStringList& values)
{
    static const QString mark = QStringLiteral("%s");
    QString out;
    qsizetype from = 0;
    for (qsizetype i = 0;; ++i) {
        const qsizetype at = format.indexOf(mark, from);
        if (at < 0)
            break;
        out += QStringView(format).mid(from, at - from);
        if (i < values.size())
            out += values[i];
        // "a%sb%s" with only "X" gives "aXb".
        from = at + mark.size();
    }
    out += QStringView(format).mid(from);
    return out;
}
