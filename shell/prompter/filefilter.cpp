/*
 * Builds filter texts for file dialogs in two steps: the picture functions join descriptions and
 * patterns into pairs separated by "|", and QtFileFilter rewrites such pairs into the form a
 * dialog reads. What the picture functions return therefore still has to pass through
 * QtFileFilter.
 */
#include "shell/prompter/filefilter.h"

#include "core/text/fillliteral.h"
#include "core/text/restext.h"

#include <QStringList>

namespace {
constexpr int kAllPicturesText = 5023;
constexpr int kPictureKindText = 5024;
}  // namespace

QString QtFileFilter(const QString& pairs)
{
    if (!pairs.contains(QLatin1Char('|')))
        return pairs;
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    // Steps over a description and its patterns together; a last description without a partner is
    // dropped, so "A|*.a|B" gives only "A (*.a)".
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
        // A description that was nothing but a list, such as "(*.a)", is empty by now; the result
        // is then "*.a (*.a)".
        if (text.isEmpty())
            text = patterns.join(QLatin1Char(' '));
        // Both texts go in with one arg() call, so a "%2" inside a description is not taken for a
        // placeholder.
        filters.append(QStringLiteral("%1 (%2)").arg(text, patterns.join(QLatin1Char(' '))));
    }
    return filters.join(QStringLiteral(";;"));
}

QString PictureKindFilter(const QString& kind, const QString& patterns)
{
    return FillLiteral(LoadResText(kPictureKindText), {kind}) + QLatin1Char('|') + patterns;
}

QString PictureOpenFilter()
{
    const QStringList kinds{PictureKindFilter(QStringLiteral("PNG"), QStringLiteral("*.png")),
                            PictureKindFilter(QStringLiteral("GIF"), QStringLiteral("*.gif")),
                            PictureKindFilter(QStringLiteral("JPEG"), QStringLiteral("*.jpg;*.jpeg")),
                            PictureKindFilter(QStringLiteral("BMP"), QStringLiteral("*.bmp"))};
    // The joint list repeats the patterns of the kinds above, so a new kind has to be added in
    // both places.
    return LoadResText(kAllPicturesText) + QStringLiteral("|*.png;*.gif;*.jpg;*.jpeg;*.bmp|")
        + kinds.join(QLatin1Char('|'));
}
