/*
 * Cuts SMS instruction texts, codes and gateway numbers into the pieces that are shown as
 * separately styled runs.
 */
#include "shell/account/smsinstruction.h"

#include "shell/richtext/richtext.h"

QStringList FormatPieces(const QString& format, int count)
{
    QStringList pieces;
    QString rest = format;
    for (int i = 0; i < count - 1; ++i) {
        const int at = rest.indexOf(QLatin1String("%s"));
        if (at < 0) {
            // No "%s" is left: the remainder becomes this piece and later ones are empty. "a%sb"
            // with a count of 4 gives "a", "b", "", "".
            pieces << rest;
            rest.clear();
            continue;
        }
        pieces << rest.left(at);
        rest = rest.mid(at + 2);
    }
    pieces << rest;
    return pieces;
}

QStringList SmsCodeGroups(const QString& code)
{
    if (code.size() <= 3)
        return {code, QString(), QString()};
    // "1234567890" gives "123", "4567", "890"; "12345" gives "123", "45" and an empty group.
    return {code.left(3), code.mid(3, 4), code.mid(7)};
}

void AppendGatewayRuns(QTextEdit* edit, const QString& gateway, const QString& fontName, int size)
{
    AppendRichTextStyled(edit, gateway.left(3), fontName, size, kSmsBlue, false);
    AppendRichTextStyled(edit, gateway.mid(3), fontName, size, kSmsBlue, true);
}
