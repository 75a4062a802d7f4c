/*
 * Reads a string table into a hash from id to text and refuses the whole table at its first bad
 * line. Load opens the file, checks its size and hands the bytes to Parse, which walks the lines
 * and has Unescape decode each text. A failure comes back as an empty optional, with the reason in
 * `error` when the caller passed one.
 */
#include "core/text/stringtable.h"

#include <QFile>

#include <algorithm>

namespace {
// Files larger than this are not string tables.
constexpr qint64 kMaxTableBytes = 16 * 1024 * 1024;

std::optional<QString> Unescape(QByteArrayView raw)
{
    if (!raw.contains('\\'))
        return QString::fromUtf8(raw);
    // Escapes are resolved on the bytes and decoded at the end: in UTF-8 a backslash byte is never
    // part of a longer character.
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '\\') {
            out.append(c);
            continue;
        }
        // Steps to the escaped character. A backslash at the very end has none, and the test comes
        // before raw[i] is read.
        if (++i == raw.size())
            return std::nullopt;
        switch (raw[i]) {
        case 'n': out.append('\n'); break;
        case 't': out.append('\t'); break;
        case '\\': out.append('\\'); break;
        default: return std::nullopt;
        }
    }
    return QString::fromUtf8(out);
}
}  // namespace

std::optional<StringTable> StringTable::Parse(const QByteArray& bytes, QString* error)
{
    auto fail = [error](int line, const char* why) -> std::optional<StringTable> {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(QLatin1String(why));
        return std::nullopt;
    };
    StringTable table;
    // Room for each line, counting a last one without a newline.
    table.texts_.reserve(bytes.count('\n') + 1);
    int lineNo = 0;
    // Lines are views into the bytes: a table is read at every start.
    for (qsizetype start = 0; start <= bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start);
        // After a last line without a newline this is one past the size, which ends the loop.
        // After a final newline it equals the size, and one more empty line is skipped.
        start = end + 1;
        ++lineNo;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype tab = line.indexOf('\t');
        // Refuses a missing tab (-1) and an empty id (0). Later tabs belong to the text, which may
        // be empty.
        if (tab <= 0)
            return fail(lineNo, "no id");
        bool ok = false;
        const int id = line.first(tab).toInt(&ok);
        if (!ok)
            return fail(lineNo, "bad id");
        const std::optional<QString> text = Unescape(line.sliced(tab + 1));
        if (!text)
            return fail(lineNo, "bad escape");
        if (table.texts_.contains(id))
            return fail(lineNo, "id twice");
        table.texts_.insert(id, *text);
    }
    return table;
}

std::optional<StringTable> StringTable::Load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    // Checked before readAll, so an oversized file is not taken into memory.
    if (file.size() > kMaxTableBytes) {
        if (error)
            *error = QStringLiteral("too large");
        return std::nullopt;
    }
    return Parse(file.readAll(), error);
}

QList<int> StringTable::Ids() const
{
    QList<int> ids = texts_.keys();
    // The hash has no fixed order of its own.
    std::sort(ids.begin(), ids.end());
    return ids;
}
