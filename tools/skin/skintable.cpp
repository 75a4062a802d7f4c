/*
 * Parses the tab-separated skin table into rows, keeping file order. Blank lines and lines
 * starting with "#" are skipped, and the first bad row ends the reading with its file and line
 * number.
 */
#include "tools/skin/skintable.h"

#include <QFile>

namespace {
constexpr int kColumns = 11;

// "-" stands for an empty cell. It is needed at the end of a line, where trimmed() would remove a
// bare tab and leave too few cells.
QString Field(const QString& cell)
{
    return cell == QLatin1String("-") ? QString() : cell;
}
}  // namespace

std::optional<QList<SkinRow>> ReadSkinTable(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    QList<SkinRow> rows;
    int lineNo = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        // Skipped lines count too, so the number matches a text editor's.
        ++lineNo;
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList cells = line.split('\t');
        // `okText` starts true because a row may have no text id.
        bool okW = false, okH = false, okText = true;
        if (cells.size() == kColumns) {
            SkinRow row;
            row.name = cells[0];
            row.size = QSize(cells[1].toInt(&okW), cells[2].toInt(&okH));
            row.style = cells[3];
            row.state = cells[4];
            row.family = Field(cells[5]);
            row.source = Field(cells[6]);
            row.tone = Field(cells[7]);
            row.words = cells[8] == QLatin1String("yes");
            if (!Field(cells[9]).isEmpty())
                row.text = cells[9].toInt(&okText);
            // "first 3" gives column "first" and slot 3; anything but two parts leaves slot at -1.
            const QStringList place = Field(cells[10]).split(' ', Qt::SkipEmptyParts);
            if (place.size() == 2) {
                row.column = place[0];
                row.slot = place[1].toInt();
            }
            // QSize::isEmpty refuses a width or height below 1.
            if (okW && okH && okText && !row.size.isEmpty()) {
                rows.append(row);
                continue;
            }
        }
        *error = QStringLiteral("%1:%2: malformed row").arg(path).arg(lineNo);
        return std::nullopt;
    }
    return rows;
}
