#include "setup/handlermessage.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {
constexpr int kLinesKept = 12;
constexpr int kShownLines = 14;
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

// The lines of apt and dpkg that only say how far they got.
bool Progress(const QString& line)
{
    static const QRegularExpression progress(QStringLiteral(
        "^(Reading package lists|Building dependency tree|Reading state information|Selecting previously unselected"
        "|\\(Reading database|Preparing to unpack|Unpacking |Setting up |Processing triggers|Note, selecting"
        "|Get:|Fetched |Need to get |After this operation|Hit:|Ign:|0 upgraded)"));
    return progress.match(line).hasMatch();
}

// The lines that say what is wrong: errors and warnings, and dpkg's and apt's lines naming
// what is missing or in the way.
bool SaysWhatIsWrong(const QString& line)
{
    static const QRegularExpression wrong(
        QStringLiteral("^[EW]:|error|fail|depends on|not installed|unmet|broken|conflict|cannot|could not|couldn't"
                       "|denied|lock|not installable|no space|problem"),
        QRegularExpression::CaseInsensitiveOption);
    return wrong.match(line).hasMatch();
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
        if (!line.isEmpty() && !Progress(line))
            lines << line;
    }
    // Too many to show: the lines that say what is wrong, wherever they stand (dpkg names the
    // missing dependencies well before its last lines).
    if (lines.size() > kLinesKept) {
        QStringList wrong;
        for (const QString& line : std::as_const(lines))
            if (SaysWhatIsWrong(line))
                wrong << line;
        lines = wrong.isEmpty() ? lines.mid(lines.size() - kLinesKept) : wrong.mid(0, kLinesKept);
    }
    QStringList shown;
    for (const QString& line : std::as_const(lines))
        shown << Wrapped(line);
    return shown.mid(0, kShownLines).join(u'\n');
}
