/*
 * Paints a resource row by hand: background, optional check box, title, upload time, sender and
 * bottom line. The delegate takes the record and tick straight from TResourceListModel, and
 * colours, fonts, column widths and hot row from a shared TResourceRowStyle. That style also
 * computes the title's rectangle, with the same offset and shortened text as the painting.
 */
#include "groups/resources/resourcerowdelegate.h"

#include "core/base/timeutil.h"
#include "core/picture/picture.h"
#include "core/text/outsidetext.h"
#include "groups/resources/resourcelistmodel.h"
#include "shell/controls/rowfocusmark.h"

#include <QAbstractItemView>
#include <QPainter>

#include <algorithm>

namespace {

constexpr QColor kResourceRowLookSelected{213, 234, 255};
constexpr QColor kResourceRowLookHot{235, 245, 255};
constexpr QColor kSmallText{88, 88, 88};
constexpr QColor kRowLine{224, 228, 237};

QFont PointFont(int points)
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPointSize(points);
    return f;
}

}  // namespace

// The metrics are built from the font members, so the fonts must stay declared before them.
TResourceRowStyle::TResourceRowStyle()
    : titleFont_(PointFont(10)), smallFont_(PointFont(8)), titleMetrics_(titleFont_), smallMetrics_(smallFont_)
{}

QString TResourceRowStyle::ShownTitle(const QString& title, int listWidth) const
{
    // The title is cut at its column's width, or at the list's width if that is smaller.
    return EllipsizeText(title, std::min(titleColumnWidth, listWidth), titleMetrics_);
}

QRect TResourceRowStyle::TitleRect(const QRect& row, const QString& title, int listWidth) const
{
    const QFontMetrics& fm = titleMetrics_;
    // Measures the shortened text, so the blank rest of the column is not part of the title.
    const int width = fm.horizontalAdvance(ShownTitle(title, listWidth));
    return {row.left() + TextOffset(), row.top() + (row.height() - fm.height()) / 2, width, fm.height()};
}

// The style is held by reference and must outlive the delegate; changes to it show at the next
// paint.
TResourceRowDelegate::TResourceRowDelegate(const TResourceRowStyle& look, QObject* parent)
    : QStyledItemDelegate(parent), look_(look)
{}

QSize TResourceRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {0, TResourceRowStyle::kRowHeight};
}

void TResourceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const TResourceListModel*>(index.model());
    if (!model)
        return;
    const tagGroupEnumResourceParam& row = model->Row(index.row());
    // A model reset invalidates the persistent index, so no row stays hot after a refill.
    const bool isHot = look_.hot == index;
    const QRect r = option.rect;
    painter->save();
    // A row with the focus is filled like a selected one, and both take precedence over the hot
    // colour.
    const bool selected = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    painter->fillRect(r, selected ? kResourceRowLookSelected : isHot ? kResourceRowLookHot : QColor(Qt::white));

    if (look_.checkBoxes) {
        const QImage& pic = model->Ticked(index.row()) ? look_.checkDown : isHot ? look_.checkOn : look_.checkDef;
        painter->drawImage(QPoint(r.left() + 18, r.top() + (r.height() - pic.height()) / 2 + 1), pic);
    }

    const int listWidth = option.widget ? option.widget->width() : r.width();
    const int x = r.left() + look_.TextOffset();
    QFont title = look_.TitleFont();
    title.setUnderline(isHot && look_.overTitle);
    painter->setFont(title);
    painter->setPen(Qt::black);
    // An underline changes neither advances nor heights.
    const QFontMetrics& fm = look_.TitleMetrics();
    // drawText takes a baseline, hence the ascent added to the centred top.
    painter->drawText(x, r.top() + (r.height() - fm.height()) / 2 + fm.ascent(),
                      look_.ShownTitle(row.title, listWidth));

    const QFontMetrics& sfm = look_.SmallMetrics();
    painter->setFont(look_.SmallFont());
    painter->setPen(kSmallText);
    const int baseline = r.top() + (r.height() - sfm.height()) / 2 + sfm.ascent();
    painter->drawText(x + look_.titleColumnWidth, baseline, ShortTimeText(row.uploaddate));
    // With the default widths and no check boxes, a row starting at 0 has its title at 18, the
    // date at 584 and the sender at 768.
    const int senderX = x + look_.titleColumnWidth + look_.dateColumnWidth;
    // The sender gets what is left of the row; in a narrow list that would be negative, so it is
    // held at 0.
    painter->drawText(senderX, baseline,
                      ElidedName(sfm, IsolatedName(row.sendname), Qt::ElideRight, std::max(0, r.right() - senderX)));

    painter->setPen(kRowLine);
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter->restore();
    PaintRowFocusMark(*painter, option);
}
