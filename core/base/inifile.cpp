#include "core/base/inifile.h"

#include "core/base/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

struct Line {
    qsizetype start;  // first byte of the line
    qsizetype end;    // first byte of the line ending (or text end)
    qsizetype next;   // first byte of the next line
};

QList<Line> SplitLines(const QByteArray& text)
{
    QList<Line> lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype nl = text.indexOf('\n', pos);
        const qsizetype next = nl < 0 ? text.size() : nl + 1;
        qsizetype end = nl < 0 ? text.size() : nl;
        if (end > pos && text[end - 1] == '\r')
            --end;
        lines.append({pos, end, next});
        pos = next;
    }
    return lines;
}

bool SameName(const QByteArray& raw, const QString& name)
{
    return QString::fromUtf8(raw.trimmed()).compare(name.trimmed(), Qt::CaseInsensitive) == 0;
}

// The section name of a "[name]" line, if the line is one.
std::optional<QByteArray> SectionName(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    if (t.size() < 2 || t.front() != '[')
        return std::nullopt;
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1);
}

struct KeyHit {
    qsizetype sectionLine = -1;    // index of the section header, -1 when missing
    qsizetype keyLine = -1;        // index of the key line, -1 when missing
    qsizetype lastInSection = -1;  // last non-blank line of the section
};

KeyHit Locate(const QByteArray& text, const QList<Line>& lines, const QString& section, const QString& key)
{
    KeyHit hit;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = text.mid(lines[i].start, lines[i].end - lines[i].start);
        if (const auto name = SectionName(line)) {
            if (inSection)
                break;
            if (SameName(*name, section)) {
                inSection = true;
                hit.sectionLine = i;
                hit.lastInSection = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        const QByteArray t = line.trimmed();
        if (t.isEmpty())
            continue;
        hit.lastInSection = i;
        if (t.startsWith(';') || t.startsWith('#'))
            continue;
        const qsizetype eq = t.indexOf('=');
        if (eq > 0 && hit.keyLine < 0 && SameName(t.left(eq), key))
            hit.keyLine = i;
    }
    return hit;
}

QByteArray LineEnding(const QByteArray& text)
{
    if (text.contains("\r\n"))
        return "\r\n";
    if (text.contains('\n'))
        return "\n";
    return "\r\n";
}

}  // namespace

TIniFile::TIniFile(QString path) : path_(std::move(path))
{}

bool TIniFile::Find(const QByteArray& text, const QString& section, const QString& key, QString* value)
{
    const QList<Line> lines = SplitLines(text);
    const KeyHit hit = Locate(text, lines, section, key);
    if (hit.keyLine < 0)
        return false;
    const Line& l = lines[hit.keyLine];
    const QByteArray t = text.mid(l.start, l.end - l.start).trimmed();
    if (value)
        *value = QString::fromUtf8(t.mid(t.indexOf('=') + 1).trimmed());
    return true;
}

QByteArray TIniFile::Replace(const QByteArray& text, const QString& section, const QString& key, const QString& value)
{
    const QList<Line> lines = SplitLines(text);
    const KeyHit hit = Locate(text, lines, section, key);
    const QByteArray eol = LineEnding(text);
    // A line break inside a value would smuggle in keys of its own.
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray entry = key.toUtf8() + '=' + flat.toUtf8();
    QByteArray out = text;
    if (hit.keyLine >= 0) {
        const Line& l = lines[hit.keyLine];
        out.replace(l.start, l.end - l.start, entry);
    } else if (hit.sectionLine >= 0) {
        const Line& l = lines[hit.lastInSection];
        if (l.next == text.size() && !text.endsWith('\n'))  // last line, without a whole line ending
            out.replace(l.end, l.next - l.end, eol + entry);
        else
            out.insert(l.next, entry + eol);
    } else {
        if (out.endsWith('\r'))
            out.chop(1);  // a lone CR would glue the section header onto the last line
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += eol;
        out += '[' + section.toUtf8() + ']' + eol + entry + eol;
    }
    return out;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        return def;
    QString value;
    return Find(f.readAll(), section, key, &value) ? value : def;
}

int TIniFile::IntegerValue(const QString& value, int def)
{
    const QString s = value.trimmed();
    if (s.isEmpty())
        return def;
    bool ok = false;
    const int v = s.startsWith("0x", Qt::CaseInsensitive) ? s.mid(2).toInt(&ok, 16) : s.toInt(&ok, 10);
    return ok ? v : def;
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    QByteArray text;
    {
        QFile f(path_);
        if (f.exists()) {
            if (!f.open(QIODevice::ReadOnly))
                return false;
            text = f.readAll();
        }
    }
    // Rewriting a file for a value it already holds would only put it at risk (full disk).
    QString current;
    if (Find(text, section, key, &current) && current == value)
        return true;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    return SaveFileBytes(path_, Replace(text, section, key, value));
}
