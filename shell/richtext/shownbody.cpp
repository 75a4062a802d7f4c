/*
 * Prepares text for display: direction controls are removed first, then each address found in what
 * remains is copied out between isolate marks.
 */
#include "shell/richtext/shownbody.h"

#include "shell/richtext/linkruns.h"

namespace {

// Covers U+202A to U+202E and U+2066 to U+2069.
bool IsDirectionControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'\u202A' && u <= u'\u202E') || (u >= u'\u2066' && u <= u'\u2069');
}

}  // namespace

QString ShownBodyText(const QString& text)
{
    QString kept = text;
    kept.removeIf(IsDirectionControl);
    const QList<TTextRun> links = FindWebAddresses(kept);
    if (links.isEmpty())
        return kept;
    QString shown;
    // Each link adds two marks: 40 characters with 3 links need 46.
    shown.reserve(kept.size() + 2 * links.size());
    qsizetype copied = 0;
    for (const TTextRun& link : links) {
        shown.append(QStringView(kept).sliced(copied, link.start - copied));
        shown.append(QChar(u'\u2068'));
        shown.append(QStringView(kept).sliced(link.start, link.end - link.start));
        shown.append(QChar(u'\u2069'));
        copied = link.end;
    }
    shown.append(QStringView(kept).sliced(copied));
    return shown;
}
