/*
 * Lays pictures out row by row on one transparent sheet, each scaled to fit inside its cell's
 * margin.
 */
#include "tools/emoji/emojisheets.h"

#include "tools/emoji/emojipainter.h"

#include <QPainter>

QImage DrawSheet(const QList<QImage>& pictures)
{
    // Rounds up: 15 pictures need one row, 16 need two, and an empty list none.
    const int rows = int((pictures.size() + kSheetColumns - 1) / kSheetColumns);
    QImage sheet(kSheetColumns * kSheetCell, rows * kSheetCell, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter p(&sheet);
    const int side = kSheetCell - 2 * kSheetInset;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QPoint cell(int(i % kSheetColumns) * kSheetCell, int(i / kSheetColumns) * kSheetCell);
        p.drawImage(cell + QPoint(kSheetInset, kSheetInset), FitSquare(pictures[i], side));
    }
    p.end();
    return sheet;
}
