#include "shell/prompter/filefilter.h"

#include <QStringList>

QString QtFileFilter(const QString& pairs)
{
    if (!pairs.contains(QLatin1Char('|')))
        return pairs;
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';')))
            if (!p.trimmed().isEmpty())
                patterns.append(p.trimmed());
        if (patterns.isEmpty())
            continue;
        QString text = parts[i].trimmed();
        // The dialog reads the patterns from the last parentheses, so the description's own
        // list would be read instead of the pair's.
        if (text.endsWith(QLatin1Char(')'))) {
            const qsizetype open = text.lastIndexOf(QLatin1Char('('));
            if (open >= 0)
                text = text.left(open).trimmed();
        }
        if (text.isEmpty())
            text = patterns.join(QLatin1Char(' '));
        filters.append(QStringLiteral("%1 (%2)").arg(text, patterns.join(QLatin1Char(' '))));
    }
    return filters.join(QStringLiteral(";;"));
}
