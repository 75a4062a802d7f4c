/*
 * Marks links in a text document, finds how far a link reaches, and finds web addresses in plain
 * text. The New...Href functions draw numbers from one counter per document, so two links made
 * with them never share an href. LinkRunAt depends on that: it joins touching fragments by equal
 * href alone, and two adjacent links with the same href would come back as one run.
 */
#include "shell/richtext/linkruns.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

namespace {
const char kRunCounter[] = "tesvLinkRuns";

int NextRun(QTextDocument* document)
{
    // The counter is a dynamic property of the document; unset it reads as 0, so numbering starts
    // at 1. All prefixes share it: "#run1" may be followed by "#action2".
    const int next = document->property(kRunCounter).toInt() + 1;
    document->setProperty(kRunCounter, next);
    return next;
}
}  // namespace

QTextCharFormat RichLinkFormat(const QTextCharFormat& base, const QString& href)
{
    QTextCharFormat f = base;
    f.setAnchor(true);
    f.setAnchorHref(href);
    f.setFontUnderline(true);
    f.setForeground(kRichLinkColour);
    return f;
}

QString NewLinkRunHref(QTextDocument* document)
{
    return QStringLiteral("#run%1").arg(NextRun(document));
}

QString NewActionHref(QTextDocument* document)
{
    return QStringLiteral("#action%1").arg(NextRun(document));
}

bool IsActionHref(const QString& href)
{
    return href.startsWith(QLatin1StringView("#action"));
}

QString NewObjectHref(QTextDocument* document)
{
    return QStringLiteral("#object%1").arg(NextRun(document));
}

bool IsObjectHref(const QString& href)
{
    return href.startsWith(QLatin1StringView("#object"));
}

TTextRun LinkRunAt(const QTextDocument* document, int position, const QString& wantedHref)
{
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid())
        return {};
    // Fragments in order; the run is the longest stretch of touching fragments with the
    // anchor of the one under `position`.
    QList<QTextFragment> fragments;
    // Only this block's fragments are gathered, so a run never crosses into another paragraph.
    for (auto it = block.begin(); !it.atEnd(); ++it)
        fragments.append(it.fragment());
    qsizetype hit = -1;
    for (qsizetype i = 0; i < fragments.size(); ++i) {
        if (fragments[i].contains(position)) {
            hit = i;
            break;
        }
    }
    if (hit < 0)
        return {};
    const QTextCharFormat f = fragments[hit].charFormat();
    // An empty wantedHref accepts whichever link is found here.
    if (!f.isAnchor() || f.anchorHref().isEmpty() || (!wantedHref.isEmpty() && f.anchorHref() != wantedHref))
        return {};
    const QString href = f.anchorHref();
    // Only the href is compared, so a link split into several fragments by, say, a bold word still
    // counts as one run.
    auto same = [&](qsizetype i) {
        const QTextCharFormat g = fragments[i].charFormat();
        return g.isAnchor() && g.anchorHref() == href;
    };
    qsizetype first = hit;
    while (first > 0 && same(first - 1))
        --first;
    qsizetype last = hit;
    while (last + 1 < fragments.size() && same(last + 1))
        ++last;
    // The end is exclusive: it is the position just after the last character.
    return {fragments[first].position(), fragments[last].position() + fragments[last].length()};
}

QList<TTextRun> FindWebAddresses(const QString& text)
{
    // The lookbehind keeps a match from starting inside a word: "awww.b.c" gives nothing.
    static const QRegularExpression address(
        QStringLiteral(R"((?<![A-Za-z0-9._-])(?:https?://|www\.)[A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QList<TTextRun> found;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        int start = int(m.capturedStart());
        int end = int(m.capturedEnd());
        for (;;) {
            const QChar last = text.at(end - 1);
            if (QStringLiteral(".,;:!?'\"").contains(last)) {
                --end;
                continue;
            }
            if (last == u')') {
                const QStringView url = QStringView(text).mid(start, end - start);
                if (url.count(u')') > url.count(u'(')) {
                    --end;
                    continue;
                }
            }
            break;
        }
        // A bare prefix ("http://", "www.") is no address.
        const QStringView url = QStringView(text).mid(start, end - start);
        const qsizetype prefix = url.startsWith(u'w', Qt::CaseInsensitive) ? 4 : url.indexOf(u"//") + 2;
        bool hasName = false;
        for (const QChar c : url.mid(prefix))
            hasName = hasName || c.isLetterOrNumber();
        if (hasName)
            found.append({start, end});
    }
    return found;
}
