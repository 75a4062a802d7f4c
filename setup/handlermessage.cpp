#include "setup/handlermessage.h"

#include <QStringList>

#include <algorithm>

namespace {
constexpr int kLinesKept = 4;
constexpr int kShownLines = 8;
// Columns of a Latin character; East Asian characters take two.
constexpr int kLineColumns = 80;

int Columns(QChar c)
{
    return c.unicode() >= 0x1100 ? 2 : 1;
}

QString Cleaned(const QString& line)
{
    QString kept;
    for (const QChar c : line) {
        if (c == u'\t')
            kept += u' ';
        else if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            kept += c;
    }
    return kept.trimmed();
}

// Breaks at the last blank that fits, else inside the word (a long path).
QStringList Wrapped(const QString& line)
{
    QStringList pieces;
    QString rest = line;
    while (!rest.isEmpty()) {
        int columns = 0;
        qsizetype fits = 0;
        while (fits < rest.size() && columns + Columns(rest[fits]) <= kLineColumns)
            columns += Columns(rest[fits++]);
        if (fits == rest.size()) {
            pieces << rest;
            break;
        }
        const qsizetype blank = rest.lastIndexOf(u' ', fits);
        qsizetype cut = blank > 0 ? blank : fits;
        if (rest[cut - 1].isHighSurrogate())
            --cut;
        pieces << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    return pieces;
}
}  // namespace

QString HandlerMessage(const QByteArray& standardError)
{
    QStringList lines;
    for (const QString& raw : QString::fromLocal8Bit(standardError).split(u'\n')) {
        const QString line = Cleaned(raw);
        if (!line.isEmpty())
            lines << line;
    }
    lines = lines.mid(std::max<qsizetype>(0, lines.size() - kLinesKept));
    QStringList shown;
    for (const QString& line : std::as_const(lines))
        shown << Wrapped(line);
    return shown.mid(std::max<qsizetype>(0, shown.size() - kShownLines)).join(u'\n');
}
