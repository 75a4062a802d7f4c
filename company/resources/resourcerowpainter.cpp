/*
 * Draws the cells of a resource list itself: background first, then pictures and shortened text,
 * and last the cell's share of the focus mark. The pictures are loaded once in the constructor, so
 * a painter stays bound to the kind it was made for. Whether ticks are drawn depends on the
 * checks_ flag, and which tick on the row's own item data.
 */
#include "company/resources/resourcerowpainter.h"

#include "core/picture/picture.h"
#include "groups/resources/resourcekinds.h"
#include "shell/controls/checkboxpicture.h"
#include "shell/controls/rowfocusmark.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTreeView>

namespace {

// The tree gives the focus state to the current cell alone: each cell of the current row draws
// its part of one mark round the whole row.
void PaintRowFocusPart(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const auto* tree = qobject_cast<const QTreeView*>(option.widget);
    // Only row numbers are compared, which is enough for a flat list. Focus may sit on the tree or
    // on its viewport, so both are asked.
    if (!tree || tree->currentIndex().row() != index.row() || !(tree->hasFocus() || tree->viewport()->hasFocus()))
        return;
    QStyleOptionViewItem row = option;
    row.state |= QStyle::State_HasFocus;
    const int last = index.model()->columnCount(index.parent()) - 1;
    row.rect = tree->visualRect(index.siblingAtColumn(0)).united(tree->visualRect(index.siblingAtColumn(last)));
    p->save();
    // The mark is drawn with the rectangle of the whole row, so the clip keeps this cell from
    // painting over its neighbours.
    p->setClipRect(option.rect, Qt::IntersectClip);
    PaintRowFocusMark(*p, row);
    p->restore();
}

}  // namespace

QString CutWithDots(const QString& text, int width, const QFontMetrics& metrics)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    const int room = width - metrics.horizontalAdvance(dots);
    // The longest head that fits; the advance grows with the length.
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        // Rounded up so that low = mid makes progress when the two are one apart; rounded down,
        // the loop would never end. With 8 characters of which 5 fit, mid goes 4, 6, 5 and low
        // ends at 5. If the dots alone are too wide, room is negative, no head fits and only the
        // dots remain.
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(mid)) <= room)
            low = mid;
        else
            high = mid - 1;
    }
    return text.left(low) + dots;
}

TResourceRowPainter::TResourceRowPainter(int restype, QObject* parent)
    : QStyledItemDelegate(parent),
      kindIcon_(LoadPngResource(restype == resourcekind::kNotice ? QStringLiteral("IDP_PNG_RES_GONGGAO")
                                                                 : QStringLiteral("IDP_PNG_RES_GONGXIANG"))),
      tickOff_(CheckBoxSkinPicture(QStringLiteral("IDP_PNG_QUOREL_CHECKBOXDEF"))),
      tickOn_(CheckBoxSkinPicture(QStringLiteral("IDP_PNG_QUOREL_CHECKBOXDOWN")))
{}

QSize TResourceRowPainter::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), resourcerow::kRowHeight};
}

void TResourceRowPainter::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect cell = option.rect;
    const bool selected = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    // Rows count from 0: the first row is an even one.
    p->fillRect(cell, selected ? kSelected : (index.row() % 2 == 1 ? kOddRow : kEvenRow));
    p->save();
    p->setFont(option.font);
    p->setPen(Qt::black);
    const QFontMetrics metrics(option.font);
    const auto centred = [&cell](const QImage& picture) {
        // Half the spare height plus one pixel: a 16 pixel picture in a 32 pixel row starts 9
        // below the top.
        return cell.top() + (cell.height() - picture.height()) / 2 + 1;
    };
    if (index.column() == 0) {
        int x = cell.left() + kLeft;
        if (checks_) {
            const QModelIndex first = index.siblingAtColumn(0);
            const QImage& tick = first.data(resourcerow::kTickedRole).toBool() ? tickOn_ : tickOff_;
            p->drawImage(QPoint(x, centred(tick)), tick);
            x += tick.width() + 4;
        }
        p->drawImage(QPoint(x, centred(kindIcon_)), kindIcon_);
        x += kindIcon_.width() + 4;
        // QRect::right() is the last pixel inside the cell, hence the + 1. Starting from x leaves
        // the title just the width that the tick and the picture have not taken.
        const QString title = CutWithDots(index.data().toString(), cell.right() + 1 - x, metrics);
        p->drawText(QRect(x, cell.top(), cell.right() + 1 - x, cell.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    } else {
        const int x = cell.left() + kLeft;
        const int room = cell.width() - kLeft;
        const QString text = CutWithDots(index.data().toString(), room, metrics);
        p->drawText(QRect(x, cell.top(), room, cell.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    p->restore();
    // Comes after restore() so that the mark lies on top of the content and does not inherit the
    // pen and font set above.
    PaintRowFocusPart(p, option, index);
}
