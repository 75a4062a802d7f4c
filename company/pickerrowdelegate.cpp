/*
 * Draws picker rows from a fixed look and two callbacks, one for the picture and one for the hot
 * state. Painting and the tool tip both cut the caption through DrawnCaption(), so they agree on
 * whether it fits. Both must therefore use the same row width.
 */
#include "company/pickerrowdelegate.h"

#include "core/picture/picture.h"
#include "core/text/outsidetext.h"
#include "shell/controls/rowfocusmark.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

TPickerRowDelegate::TPickerRowDelegate(TPickerRowStyle look, PictureOf picture, IsHot hot, QObject* parent)
    : QStyledItemDelegate(parent), look_(std::move(look)), picture_(std::move(picture)), hot_(std::move(hot))
{}

QString TPickerRowDelegate::DrawnCaption(const QString& caption, int rowWidth) const
{
    return EllipsizeText(caption, rowWidth - look_.captionLeft, QFontMetrics(look_.font));
}

void TPickerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect& r = option.rect;
    const bool selected = look_.selected.isValid() && (option.state & QStyle::State_Selected);
    // An empty `hot_` is allowed and means no row is hot; `picture_` is called unchecked and must
    // be set.
    const bool hot = look_.hot.isValid() && hot_ && hot_(index);
    painter->save();
    QColor background = Qt::white;
    // Hot wins over selected when a row is both.
    if (hot)
        background = look_.hot;
    else if (selected)
        background = look_.selected;
    // The fill stops one pixel short of the bottom, which belongs to the separator line.
    painter->fillRect(QRect(r.left(), r.top(), r.width(), r.height() - 1), background);

    const QImage& picture = picture_(index, selected, hot);
    // A centred 20-pixel picture in a 36-pixel row starts 8 pixels down.
    const int pictureTop =
        look_.pictureTop >= 0 ? r.top() + look_.pictureTop : r.top() + (r.height() - picture.height()) / 2;
    painter->drawImage(QPoint(r.left() + look_.pictureLeft, pictureTop), picture);

    const QFontMetrics metrics(look_.font);
    painter->setFont(look_.font);
    painter->setPen(look_.text);
    // drawText() takes a baseline, so the ascent is added to the centred top below.
    const int textTop = r.top() + (r.height() - 1 - metrics.height()) / 2;
    painter->drawText(QPoint(r.left() + look_.captionLeft, textTop + metrics.ascent()),
                      DrawnCaption(index.data(Qt::DisplayRole).toString(), r.width()));

    painter->setPen(look_.line);
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter->restore();
    PaintRowFocusMark(*painter, option);
}

QSize TPickerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), look_.rowHeight};
}

bool TPickerRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString caption = index.data(Qt::DisplayRole).toString();
    // A caption that fits also takes down a tip left over from another row.
    if (DrawnCaption(caption, option.rect.width()) == caption)
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), PlainToolTip(caption), view->viewport(), option.rect);
    // Reports the event as handled, so the view does nothing more with it.
    return true;
}
