/*
 * Paints one list row from the bottom layer up: background, grid line, picture, caption, then the
 * focus mark. The model supplies only a caption and a picture index; the pictures, font, row
 * height and caption offset are fixed at construction.
 */
#include "cards/exchange/symbolrowdelegate.h"

#include "cards/collection/cardrowdelegate.h"
#include "shell/controls/rowfocusmark.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
const QColor kSymbolRowDelegateGridColour(222, 226, 231);
}  // namespace

// metrics_ is built from font_, so font_ must stay declared before it in the class.
TSymbolRowDelegate::TSymbolRowDelegate(QList<QImage> pictures, int rowHeight, int textLeft, QObject* parent)
    : QStyledItemDelegate(parent), pictures_(std::move(pictures)), font_(RowFont()), metrics_(font_),
      rowHeight_(rowHeight), textLeft_(textLeft)
{}

QFont TSymbolRowDelegate::RowFont()
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(13);
    return f;
}

QString TSymbolRowDelegate::ShownCaption(const QString& caption, int width) const
{
    // Leaves 4 pixels free at the right: a row 200 wide with the caption at 44 has 152 for text.
    return TCardRowDelegate::Ellipsize(caption, metrics_, width - textLeft_ - 4);
}

void TSymbolRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(r, selected ? TCardRowDelegate::kSelectedColour : TCardRowDelegate::kListColour);
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kSymbolRowDelegateGridColour);

    const int picture = index.data(PictureRole).toInt();
    // An index outside the list paints no picture, and the caption keeps its place.
    if (picture >= 0 && picture < pictures_.size()) {
        const QImage& image = pictures_[picture];
        const QRect box(r.left() + 2, r.top() + (r.height() - kPictureBox) / 2 + 1, kPictureBox, kPictureBox);
        // Smaller pictures keep their size and are centred: one of 20x20 sits 8 pixels inside the
        // 36-pixel box. Larger ones are scaled down to the box.
        const QSize size = image.size().boundedTo(box.size());
        painter->drawImage(
            QRect(box.topLeft() + QPoint((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), size),
            image);
    }

    painter->setFont(font_);
    painter->setPen(TCardRowDelegate::kTextColour);
    const QString text = ShownCaption(index.data(Qt::DisplayRole).toString(), r.width());
    const int top = r.top() + (r.height() - metrics_.height()) / 2;
    // drawText() takes the baseline, hence the ascent added to the top of the centred line.
    painter->drawText(QPoint(r.left() + textLeft_, top + metrics_.ascent()), text);
    painter->restore();
    PaintRowFocusMark(*painter, option);
}

QSize TSymbolRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Only the height matters here, as paint() fits the caption to whatever width the row gets.
    return {0, rowHeight_};
}
