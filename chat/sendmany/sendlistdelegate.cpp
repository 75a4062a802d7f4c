/*
 * Paints a row back to front: the ground, the check picture, the caption cut to the room left, and
 * last the focus mark, once the painter has its old state back. Check state and caption are read
 * from the model on each paint.
 */
#include "chat/sendmany/sendlistdelegate.h"

#include "chat/sendmany/sendmanyrules.h"
#include "core/picture/picture.h"
#include "shell/controls/checkboxpicture.h"
#include "shell/controls/rowfocusmark.h"

#include <QPainter>

namespace {

constexpr QColor kSelected{204, 220, 231};

const QImage& CheckPicture(bool checked)
{
    // Both pictures are loaded on the first call, whichever state is asked for, and kept for the
    // rest of the run.
    static const QImage off = CheckBoxSkinPicture(QStringLiteral("IDP_PNG_QUOREL_CHECKBOXDEF"));
    static const QImage on = CheckBoxSkinPicture(QStringLiteral("IDP_PNG_QUOREL_CHECKBOXDOWN"));
    return checked ? on : off;
}

}  // namespace

void TSendListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const QRect row = option.rect;
    painter->fillRect(row, (option.state & QStyle::State_Selected) ? kSelected : option.palette.color(QPalette::Base));
    int x = row.left() + 8;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const QImage& box = CheckPicture(checked);
    painter->drawImage(QPoint(x, row.top() + (row.height() - 14) / 2 + 1), box);
    x += 16;
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    const QFontMetrics metrics(option.font);
    // A row with left 0 and width 200 has right() 199 and x 24 here, so the caption gets 169
    // pixels and starts at 30.
    const QString caption = FitCaption(index.data(Qt::DisplayRole).toString(), metrics, row.right() - x - 6);
    const int top = row.top() + (row.height() - metrics.height()) / 2;
    painter->drawText(QPoint(x + 6, top + metrics.ascent()), caption);
    painter->restore();
    PaintRowFocusMark(*painter, option);
}

QSize TSendListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
}
