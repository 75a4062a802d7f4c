/*
 * Draws a folder row by hand, with the fill first, then the shortened caption and last the focus
 * mark, and gives rows one fixed height.
 */
#include "cards/collection/folderrowdelegate.h"

#include "card/cardvalues.h"
#include "cards/collection/cardrowdelegate.h"
#include "shell/controls/rowfocusmark.h"

#include <QPainter>

void TFolderRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    p->save();
    p->fillRect(r, (option.state & QStyle::State_Selected) ? ColorFromBgr(16118251) : QColor(Qt::white));
    p->setFont(option.font);
    p->setPen(TCardRowDelegate::kTextColour);
    const QFontMetrics fm(option.font);
    // The text starts 20 px in and stops 4 px short of the right edge, so a row 299 px wide leaves
    // 275 px.
    const QString caption = TCardRowDelegate::Ellipsize(index.data().toString(), fm, r.width() - 20 - 4);
    p->drawText(QRect(r.left() + 20, r.top(), r.width() - 20, r.height()), Qt::AlignVCenter | Qt::AlignLeft, caption);
    p->restore();
    // Comes after the fill, which would otherwise cover the mark.
    PaintRowFocusMark(*p, option);
}

QSize TFolderRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), kRowHeight};
}
