/*
 * Trims typed names and converts line ends between the service's CRLF and the edits' LF.
 */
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
    // Reducing to LF first keeps an existing CRLF from becoming CR CR LF.
    return ScreenText(screenText).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString ScreenText(const QString& wireText)
{
    QString text = wireText;
    // Pairs go first; otherwise "a\r\nb" would turn into two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
