#include "groups/grouptext.h"

QString TrimBlanksAndControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString WireText(const QString& screenText)
{
    return ScreenText(screenText).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString ScreenText(const QString& wireText)
{
    QString text = wireText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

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
        from = at + mark.size();
    }
    out += QStringView(format).mid(from);
    return out;
}
