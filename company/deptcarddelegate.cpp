/*
 * Draws member rows from a TDeptCardModel and supplies the geometry that mouse handling needs to
 * match the drawing. paint looks up the row, fills the background, then lays out icon, caption and
 * either the administrator tag or the second text from left to right. The hot state set through
 * SetHot changes the background and the underline. paint and helpEvent measure the caption with
 * the same font and the same available width, so a tooltip appears for captions that were cut.
 */
#include "company/deptcarddelegate.h"

#include "company/captionlink.h"
#include "company/deptcardrows.h"
#include "core/picture/picture.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/rowfocusmark.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {
constexpr int kDeptCardDelegateIconLeft = 20;
constexpr int kDeptCardDelegateIconTop = 8;
constexpr int kIconSize = 20;
constexpr int kTagGap = 4;
constexpr int kAdministratorText = 504;  // "管理员"
constexpr int kSecondColumn = 100;
constexpr int kSecondGap = 10;
constexpr int kLongCaption = 90;
const QColor kHot(240, 246, 251);
const QColor kSelected(213, 234, 255);
const QColor kText(29, 27, 27);
const QColor kTag(254, 139, 53);
const QColor kDeptCardDelegateLine(229, 233, 237);
const QColor kSecond(130, 130, 130);

// Icons are drawn at one size: scaled once here, not in every paint.
QImage IconPicture(const QString& name)
{
    // A resource that does not load gives a null image, which is passed on unscaled and skipped in
    // paint.
    const QImage picture = LoadPngResource(name);
    return picture.isNull() ? picture
                            : picture.scaled(kIconSize, kIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// One point smaller than `font`, whether it was sized in points or pixels (96 dpi).
QFont OnePointSmaller(QFont font)
{
    // pointSizeF() is -1 for a font sized in pixels, hence the second case: 13 pixels are 9.75
    // points, and the result is 8.75.
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    font.setPointSizeF(points - 1);
    font.setUnderline(false);
    return font;
}
}  // namespace

// The model is held by reference and must outlive the delegate. secondFont_ is derived from font_,
// so font_ has to stay declared before it in the class.
TDeptCardDelegate::TDeptCardDelegate(const TDeptCardModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), font_(boxlook::YaHei(13)), secondFont_(OnePointSmaller(font_)),
      departmentIcon_(IconPicture(QStringLiteral("IDB_PNG_ICON_DEPT"))),
      cardIcon_(IconPicture(QStringLiteral("IDB_PNG_ICON_CARD"))),
      adminTag_(QLatin1Char('[') + LoadResText(kAdministratorText) + QLatin1Char(']'))
{}

QSize TDeptCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // No width of its own: the list stretches its rows to the viewport, which a width taken from
    // an earlier, wider viewport would outgrow.
    return {0, kRowHeight};
}

QRect TDeptCardDelegate::NameRect(const QRect& rect, const QString& caption) const
{
    return TCaptionLink::CaptionRect(rect, kCaptionLeft, caption, rect.width() - kCaptionLeft, QFontMetrics(font_));
}

int TDeptCardDelegate::SecondTextLeft(int captionWidth)
{
    // Captions up to 89 wide put the second text at 150. From 90 on it follows the caption by 10,
    // so 90 still gives 150 and there is no jump, while 120 gives 180.
    return kCaptionLeft + (captionWidth >= kLongCaption ? captionWidth + kSecondGap : kSecondColumn);
}

// A negative row means no hot row and also clears the name flag. This just stores the state: the
// caller has to repaint the old and new rows.
void TDeptCardDelegate::SetHot(int row, bool overName)
{
    hotRow_ = row;
    overName_ = row >= 0 && overName;
}

void TDeptCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TDeptCardRow* row = model_.Row(index.row());
    if (!row)
        return;
    const QRect r = option.rect;
    painter->save();
    // Hot wins over selected, so a selected row loses its selection colour while the mouse is on
    // it.
    const QColor face = index.row() == hotRow_    ? kHot
        : (option.state & QStyle::State_Selected) ? kSelected
                                                  : QColor(Qt::white);
    // One pixel is left at the bottom for the dividing line: in a row 36 high the fill covers 0 to
    // 34 and the line is drawn at 35.
    painter->fillRect(QRect(r.left(), r.top(), r.width(), r.height() - 1), face);

    const QImage& icon = row->IsPerson() ? cardIcon_ : departmentIcon_;
    if (!icon.isNull())
        painter->drawImage(QPoint(r.left() + kDeptCardDelegateIconLeft, r.top() + kDeptCardDelegateIconTop), icon);

    const QFontMetrics metrics(font_);
    // In a row 200 wide the caption has 150 pixels before it is shortened.
    const QString shown = EllipsizeText(row->caption, r.width() - kCaptionLeft, metrics);
    QFont captionFont = font_;
    captionFont.setUnderline(index.row() == hotRow_ && overName_);
    painter->setFont(captionFont);
    painter->setPen(kText);
    const QRect name = NameRect(r, row->caption);
    // The text's box runs to the row's right edge and not to the end of the name rectangle; the
    // shortening above already limits the text.
    painter->drawText(QRect(name.left(), r.top(), r.right() - name.left(), r.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, shown);

    // The tag takes precedence over a second text, as both would use the space after the caption.
    if (row->kind == deptview::kGroupMemberRow && row->administrator) {
        painter->setFont(font_);
        painter->setPen(kTag);
        // QRect::right() is the last pixel inside the rectangle, so 1 is added before the gap: a
        // name from 50 with width 40 ends at 89 and the tag starts at 94.
        painter->drawText(QRect(name.right() + 1 + kTagGap, r.top(), r.width(), r.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, adminTag_);
    } else if (!row->second.isEmpty()) {
        // Measures the shortened caption, because the second text must follow what is actually
        // drawn.
        const int x = r.left() + SecondTextLeft(metrics.horizontalAdvance(shown));
        painter->setFont(secondFont_);
        painter->setPen(kSecond);
        // A long caption can push the start beyond the row: in a row 320 wide a caption drawn 270
        // wide puts it at 330. The width is then held at 0 instead of going negative.
        const QRect place(x, r.top() + 1, std::max(0, r.right() - x), r.height());
        painter->drawText(place, Qt::AlignLeft | Qt::AlignVCenter,
                          EllipsizeText(row->second, place.width(), QFontMetrics(secondFont_)));
    }
    painter->setPen(kDeptCardDelegateLine);
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter->restore();
    // Comes after restore() so that the mark starts from the painter state the view passed in, not
    // from the pens and fonts used above.
    PaintRowFocusMark(*painter, option);
}

bool TDeptCardDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const TDeptCardRow* row = model_.Row(index.row());
    // The same limit as in paint: in a row 200 wide a caption of 150 fits and has no tooltip, one
    // of 151 does. Without a row the tooltip is hidden.
    const bool cut = row && QFontMetrics(font_).horizontalAdvance(row->caption) > option.rect.width() - kCaptionLeft;
    if (cut)
        QToolTip::showText(event->globalPos(), PlainToolTip(row->caption), view->viewport(), option.rect);
    else
        QToolTip::hideText();
    return true;
}
