/*
 * Draws one card row from the model's name and tick, in layers from the background up to the focus
 * mark. The hot row is not model data: the owner sets it with SetHotRow() and paint() compares it
 * with the index.
 */
#include "groups/grpcard/grpcardrowdelegate.h"

#include "core/text/outsidetext.h"
#include "groups/grpcard/grpcardlistmodel.h"
#include "shell/base/skinimage.h"
#include "shell/controls/rowfocusmark.h"

#include <QPainter>
#include <QStyle>

TGrpCardRowDelegate::TGrpCardRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent), radioOn_(SkinPixmap(QStringLiteral("IDB_PNG_SINGRADIOON"))),
      radioOff_(SkinPixmap(QStringLiteral("IDB_PNG_SINGRADIODEF")))
{}

void TGrpCardRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    painter->save();
    // The hot colour is tested first, so a selected row under the mouse shows as hot.
    const QColor back = index.row() == hotRow_  ? kHot
        : option.state & QStyle::State_Selected ? kSelected
                                                : QColor(Qt::white);
    painter->fillRect(r, back);
    const QPixmap& radio = index.data(TGrpCardListModel::TickedRole).toBool() ? radioOn_ : radioOff_;
    // The size without the pixel ratio keeps the picture centred on scaled screens; a 16 pixel
    // high one in a 36 pixel row starts 10 pixels down.
    const QSize radioSize = radio.deviceIndependentSize().toSize();
    painter->drawPixmap(QPoint(r.left() + kRadioLeft, r.top() + (r.height() - radioSize.height()) / 2), radio);
    painter->setFont(option.font);
    painter->setPen(Qt::black);
    const QFontMetrics fm(option.font);
    // Leaves 6 pixels free at the right; the name is elided to this width.
    const QRect text(r.left() + kTextLeft, r.top(), r.width() - kTextLeft - 6, r.height());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      ElidedName(fm, index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    painter->setPen(kBottomLine);
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter->restore();
    // Comes after restore(), so the mark is drawn on top without the font and pen set above.
    PaintRowFocusMark(*painter, option);
}

QSize TGrpCardRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Only the height counts here; the width is left at 0.
    return {0, kRowHeight};
}
