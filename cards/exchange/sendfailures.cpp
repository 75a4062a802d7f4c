/*
 * Turns the "id=code" lines of a send to several recipients into one text that names those who
 * failed.
 */
#include "cards/exchange/sendfailures.h"

#include "core/text/resultcodes.h"

namespace {
constexpr int kSendFailuresAlreadyHeld = -1001;
}  // namespace

QString SendFailureText(const QStringList& lines, const std::function<QString(const QString& id)>& nameOf)
{
    QString text;
    for (const QString& line : lines) {
        // The last '=' splits the line, so "a=b=5" gives id "a=b" and code 5. A code that is no
        // number reads as 0 and is skipped.
        const qsizetype eq = line.lastIndexOf(QLatin1Char('='));
        const QString id = eq < 0 ? line : line.left(eq);
        const int code = eq < 0 ? 0 : line.mid(eq + 1).trimmed().toInt();
        if (code == 0 || code == kSendFailuresAlreadyHeld)
            continue;
        text += QStringLiteral("\n--------------------\n") + nameOf(id) + QLatin1Char('\n') + ErrorCodeText(code);
    }
    return text;
}
