#include "core/text/outsidetext.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace {

bool IsBidiControl(char16_t c)
{
    return (c >= u'\u202A' && c <= u'\u202E') || (c >= u'\u2066' && c <= u'\u2069');
}

// The controls that give a run a direction of its own; a first strong isolate and its end only
// set a run apart, as IsolatedName does.
bool IsDirectionSetting(char16_t c)
{
    return (c >= u'\u202A' && c <= u'\u202E') || c == u'\u2066' || c == u'\u2067';
}

// How many of the last characters a cut text keeps: enough for any extension in use.
constexpr qsizetype kKeptTail = 16;

QString CutInTheMiddle(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype head = limit - 1 - kKeptTail;
    if (text.at(head - 1).isHighSurrogate())
        --head;
    qsizetype tailStart = text.size() - kKeptTail;
    if (text.at(tailStart).isLowSurrogate())
        ++tailStart;
    return text.left(head) + QChar(u'\u2026') + text.mid(tailStart);
}

// `text` without the characters `drop` names, of which only what CutInTheMiddle(..., limit)
// keeps is asked for: a long text is read at its two ends only, up to `limit` kept characters
// each, so its length costs nothing. The result has more than `limit` characters exactly when
// the whole text without them has, and the same ends.
template <typename Drop>
QString WithoutNearTheEnds(const QString& text, qsizetype limit, Drop drop)
{
    const auto kept = [&drop](QStringView part) {
        QString out;
        out.reserve(part.size());
        for (const QChar c : part) {
            if (!drop(c.unicode()))
                out.append(c);
        }
        return out;
    };
    qsizetype headEnd = 0;
    for (qsizetype n = 0; headEnd < text.size() && n < limit; ++headEnd)
        n += drop(text.at(headEnd).unicode()) ? 0 : 1;
    qsizetype tailStart = text.size();
    for (qsizetype n = 0; tailStart > headEnd && n < limit; --tailStart)
        n += drop(text.at(tailStart - 1).unicode()) ? 0 : 1;
    if (tailStart <= headEnd)
        return kept(text);
    return kept(QStringView(text).first(headEnd)) + kept(QStringView(text).sliced(tailStart));
}

// The line broken into pieces of at most kToolTipLineLength characters, at the last blank of
// a piece where it has one in its second half.
void AppendBrokenLine(QStringView line, QString& out)
{
    while (line.size() > kToolTipLineLength) {
        qsizetype cut = line.first(kToolTipLineLength + 1).lastIndexOf(u' ');
        qsizetype next = cut + 1;
        if (cut < kToolTipLineLength / 2) {
            cut = kToolTipLineLength;
            if (line.at(cut - 1).isHighSurrogate())
                --cut;
            next = cut;
        }
        out.append(line.first(cut));
        out.append(u'\n');
        line = line.sliced(next);
    }
    out.append(line);
}

}  // namespace

QString BoundedName(const QString& text)
{
    return CutInTheMiddle(text, kShownNameLimit);
}

QString StoredName(const QString& text)
{
    return CutInTheMiddle(text, kStoredNameLimit);
}

QString ElidedName(const QFontMetrics& metrics, const QString& text, Qt::TextElideMode mode, int width)
{
    return metrics.elidedText(NameWithinWidth(metrics, BoundedName(text), width), mode, width);
}

QString NameWithinWidth(const QFontMetrics& metrics, const QString& text, int width)
{
    // Advances as the layout adds them, unrounded: rounded, a dozen emoji came to a pixel more
    // than the layout gives them, and an elided end could reach past the cut.
    const QFontMetricsF exact(metrics);
    // The advance of the character at `at`, a pair of surrogates as one.
    const auto advance = [&exact, &text](qsizetype at, qsizetype length) {
        return length == 1 ? exact.horizontalAdvance(text.at(at)) : exact.horizontalAdvance(text.mid(at, length));
    };
    qsizetype headEnd = 0;
    for (qreal wide = 0; headEnd < text.size() && wide < width;) {
        const qsizetype length = text.at(headEnd).isHighSurrogate() && headEnd + 1 < text.size() ? 2 : 1;
        wide += advance(headEnd, length);
        headEnd += length;
    }
    qsizetype tailStart = text.size();
    for (qreal wide = 0; tailStart > headEnd && wide < width;) {
        const qsizetype length = text.at(tailStart - 1).isLowSurrogate() && tailStart - 1 > headEnd ? 2 : 1;
        tailStart -= length;
        wide += advance(tailStart, length);
    }
    if (tailStart <= headEnd + 1)
        return text;
    return text.first(headEnd) + QChar(u'\u2026') + text.sliced(tailStart);
}

QString IsolatedName(const QString& name)
{
    const QString kept = WithoutNearTheEnds(name, kShownNameLimit, IsBidiControl);
    // Nothing to set apart: an empty value stays empty.
    if (kept.isEmpty())
        return {};
    return QChar(u'\u2068') + BoundedName(kept) + QChar(u'\u2069');
}

QString PlainToolTip(const QString& text)
{
    const QString kept = WithoutNearTheEnds(text, kToolTipLimit, IsDirectionSetting);
    const QString cut = CutInTheMiddle(kept, kToolTipLimit);
    QString tip;
    tip.reserve(cut.size() + cut.size() / kToolTipLineLength);
    bool first = true;
    for (const QStringView line : QStringView(cut).split(u'\n')) {
        if (!first)
            tip.append(u'\n');
        first = false;
        AppendBrokenLine(line, tip);
    }
    if (!Qt::mightBeRichText(tip))
        return tip;
    return Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal);
}

QString WithoutIsolationMarks(QString text)
{
    text.remove(QChar(u'\u2068'));
    text.remove(QChar(u'\u2069'));
    return text;
}

QString WithLineBreakChances(const QString& text)
{
    if (text.size() <= kLongestUnbrokenRun)
        return text;
    const QStringView all(text);
    QString shown;
    qsizetype copied = 0;
    QTextBoundaryFinder chances(QTextBoundaryFinder::Line, text);
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype next = chances.toNextBoundary();
        const qsizetype end = next < 0 ? text.size() : next;
        while (end - from > kLongestUnbrokenRun) {
            qsizetype cut = from + kLongestUnbrokenRun;
            while (cut > from + 1 && (text.at(cut).isLowSurrogate() || text.at(cut).isMark()))
                --cut;
            if (shown.isEmpty())
                shown.reserve(text.size() + text.size() / kLongestUnbrokenRun);
            shown.append(all.sliced(copied, cut - copied)).append(QChar(0x200B));
            copied = from = cut;
        }
        from = end;
    }
    if (copied == 0)
        return text;
    return shown.append(all.sliced(copied));
}

QString WithoutBreakChances(QString text)
{
    text.remove(QChar(0x200B));
    return text;
}

QString WithoutBadCharacters(QString text)
{
    const qsizetype size = text.size();
    QChar* data = nullptr;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        bool bad = c.isNull();
        if (c.isHighSurrogate()) {
            if (i + 1 < size && text.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            bad = true;
        } else if (c.isLowSurrogate()) {
            bad = true;
        }
        if (!bad)
            continue;
        if (!data)
            data = text.data();
        data[i] = QChar::ReplacementCharacter;
    }
    return text;
}
