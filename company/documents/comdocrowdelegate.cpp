/*
 * Draws one row of the document list from texts the model already holds, and gives each row its
 * fixed height. The row is looked up by number, its background and frame are filled, then two text
 * columns are laid over them. The right column is measured first, because the left one gets only
 * the width that remains. Whether a row is hot comes from the callback given at construction;
 * whether it is selected comes from the view's option.
 */
#include "company/documents/comdocrowdelegate.h"

#include "company/documents/comdocrows.h"
#include "core/picture/picture.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/rowfocusmark.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kFramePixels = 13;
constexpr int kFrameLeft = 6;
constexpr int kFrameRightGap = 4;
}  // namespace

TComdocRowDelegate::TComdocRowDelegate(const TComdocListModel& model, std::function<bool(const QModelIndex&)> isHot,
                                       QObject* parent)
    : QStyledItemDelegate(parent), model_(model), isHot_(std::move(isHot)), font_(boxlook::YaHei(kFramePixels))
{}

int TComdocRowDelegate::ColumnWidth(const QString& status, const QString& date) const
{
    // Measured with the font that paint sets, so the width fits the text as drawn.
    const QFontMetrics fm(font_);
    return std::max({kColumnWidth, fm.horizontalAdvance(status), fm.horizontalAdvance(date)});
}

void TComdocRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TComdocRow* row = model_.Row(index.row());
    // Leaves before the painter's state is saved, so save and restore stay paired.
    if (!row)
        return;
    const QRect r = option.rect;
    const int w = r.width();
    const int h = r.height();
    painter->save();
    painter->translate(r.topLeft());
    painter->fillRect(QRect(0, 0, w, h), Qt::white);
    const bool hot = isHot_ && isHot_(index);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    if (hot || selected) {
        // A QRect made from two points includes both corners, hence the -1: in a row 300 wide the
        // frame covers x from 6 to 295.
        const QRect outer(QPoint(kFrameLeft, 0), QPoint(w - kFrameRightGap - 1, h - 1));
        painter->fillRect(outer, kHotOuter);
        // Hot wins when the row is also selected.
        painter->fillRect(outer.adjusted(1, 1, -1, -1), hot ? kHotInner : kSelectedInner);
    } else {
        painter->fillRect(QRect(QPoint(kFrameLeft, h - 1), QPoint(w - kFrameRightGap - 1, h - 1)), kLineColour);
    }

    const QFontMetrics fm(font_);
    painter->setFont(font_);
    const int column = ColumnWidth(row->statusText, row->dateText);
    // A row 400 wide with the least right column leaves 400 - 20 - 20 - 90 - 20 = 250 for the left
    // texts. A very narrow row makes this negative, so the text rectangle is clamped to 0.
    const int textWidth = w - kTextLeft - kRightMargin - column - kRightMargin;
    const tagEnumcompanydocResults& doc = *row->doc;
    const auto left = [&](int top, const QString& text) {
        painter->drawText(QRect(kTextLeft, top, std::max(0, textWidth), fm.height()), Qt::AlignLeft | Qt::AlignTop,
                          EllipsizeText(text, textWidth, fm));
    };
    const auto right = [&](int top, const QString& text) {
        painter->drawText(QRect(w - kRightMargin - column, top, column, fm.height()), Qt::AlignRight | Qt::AlignTop,
                          text);
    };
    painter->setPen(kTextColour);
    left(kTopLine, doc.upload101);
    painter->setPen(kGreyText);
    left(kBottomLine, doc.doctypename + QStringLiteral(" : ") + doc.remark);
    right(kBottomLine, row->dateText);
    // A status without a valid colour is not drawn, though its text still counts in the column's
    // width.
    if (row->statusColour.isValid()) {
        painter->setPen(row->statusColour);
        right(kTopLine, row->statusText);
    }
    painter->restore();
    // Called after restore because `option.rect` is in the view's coordinates, not the row's
    // translated ones.
    PaintRowFocusMark(*painter, option);
}

QSize TComdocRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // No width of its own: the list gives every row the viewport's width, as it changes with
    // the details pane.
    return {0, kRowHeight};
}
