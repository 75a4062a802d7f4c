/*
 * Paints member rows and tells which spot of a row the mouse is on. The drawing of the icons and
 * the hit test both take their places from RowSpots and their choice from OfferedActions, and both
 * use the name line as elided by Drawn. The mouse position, hot row and detail mode are state set
 * from outside and read at the next paint or hit test; the setters ask for no repaint, so the
 * caller has to. The model is held by reference and must outlive the delegate's use of it.
 */
#include "groups/page/memberrowdelegate.h"

#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "groups/page/memberlistmodel.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/rowfocusmark.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

const QColor kMemberRowDelegateHot(235, 245, 255);
const QColor kMemberRowDelegateSelected(213, 234, 255);
const QColor kCompanyText = kSecondaryTextColour;
const QColor kMemberRowDelegateBottomLine(224, 228, 237);
// The same level that memberrows.cpp exempts from removal; the two constants have to change
// together.
constexpr int kMemberRowDelegateManager = 10;
constexpr int kManagerText = 504;
constexpr int kPictureMargin = 4;
// Distance of the bottom line from the row's lower edge. The picture is centred in the height left
// above it.
constexpr int kLineHeight = 2;

QFont RowFont()
{
    QFont f = boxlook::YaHei(13);
    // Replaces the size the font came with, so the row text is 10 points high whatever YaHei was
    // asked for.
    f.setPointSize(10);
    return f;
}

}  // namespace

// `underlined_` is copied from `font_`, which works because `font_` is declared, and so
// initialized, before it.
TMemberRowDelegate::TMemberRowDelegate(const TMemberListModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), font_(RowFont()), underlined_(font_),
      managerSuffix_(QLatin1Char('[') + LoadResText(kManagerText) + QLatin1Char(']'))
{
    underlined_.setUnderline(true);
    // Later rows have new keys, so the old widths could not be found again and would just pile up.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { nameLineWidths_.clear(); });
    // The order matters: icon i + 3 is the look of icon i under the mouse, and 0 to 2 follow the
    // order of TMemberRowSpots::actions.
    static const char* const names[] = {"IDB_PNG_ICON_MSG",   "IDB_PNG_ICON_EXCHANG",   "IDB_PNG_ICON_DELETE",
                                        "IDB_PNG_ICON_MSGON", "IDB_PNG_ICON_EXCHANGON", "IDB_PNG_ICON_DELETEON"};
    for (size_t i = 0; i < icons_.size(); ++i)
        icons_[i] = SkinPixmap(QString::fromLatin1(names[i]));
    arrowDown_ = SkinPixmap(QStringLiteral("IDB_PNG_ICON_COMARROWDOWN"));
    arrowLeft_ = SkinPixmap(QStringLiteral("IDB_PNG_ICON_COMARROWLEFT"));
    moreOn_ = SkinPixmap(QStringLiteral("IDB_PNG_ICON_MOREACTIONON"));
    moreDef_ = SkinPixmap(QStringLiteral("IDB_PNG_ICON_MOREACTIONDEF"));
    metrics_.textHeight = QFontMetrics(font_).height();
    // Sizes are in logical pixels, the unit of the row rectangles, so high-density pixmaps do not
    // enlarge the spots. The icons under the mouse are drawn at the spots measured from the plain
    // ones.
    for (size_t i = 0; i < 3; ++i)
        metrics_.actionIcons[i] = icons_[i].deviceIndependentSize().toSize();
}

QString TMemberRowDelegate::NameLine(const TMemberRow& row) const
{
    if (!row.IsContact() && row.MemberLevel() == kMemberRowDelegateManager)
        return row.Name() + managerSuffix_;
    return row.Name();
}

QString TMemberRowDelegate::Drawn(const QString& line, const TMemberRow& row, const QRect& rect) const
{
    // The action icons start 346 px, the more icon 40 px from the right edge.
    const int iconsLeft = rect.left() + rect.width() - (detailMode_ ? 40 : 346);
    // Ends the text 8 px before the icons. In list mode a Person row 600 px wide at left 0 has its
    // icons at 254 and its text at 80, which leaves 166 px; a contact's text starts at 127 and
    // gets 119. A row too narrow for both gets 0 instead of a negative width.
    const int room = std::max(0, iconsLeft - 8 - RowTextLeft(rect, row.Kind()));
    // A member's name can be as long as the service lets it be; only a bounded part is measured.
    return QFontMetrics(font_).elidedText(BoundedName(line), Qt::ElideRight, room);
}

int TMemberRowDelegate::NameLineWidth(const TMemberRow& row, const QRect& rect) const
{
    // A key seen for the first time gets an entry with row width -1, which matches no real row and
    // so forces a measurement. Later calls reuse the width until the row width or the mode
    // changes; the text itself is not compared.
    MeasuredLine& m = nameLineWidths_[row.key];
    if (m.rowWidth != rect.width() || m.detailMode != detailMode_)
        m = {rect.width(), detailMode_, QFontMetrics(font_).horizontalAdvance(Drawn(NameLine(row), row, rect))};
    return m.width;
}

MemberRowSpot TMemberRowDelegate::Hit(int row, const QRect& rect, const QPoint& pos) const
{
    // A row number outside the list, such as -1 for no row, has no spots.
    const TMemberRow* r = model_.Row(row);
    if (!r)
        return MemberRowSpot::None;
    return HitTestRow(rect, r->Kind(), r->MyLevel(), r->MemberLevel(), detailMode_, NameLineWidth(*r, rect), metrics_,
                      pos);
}

void TMemberRowDelegate::SetMouse(const QPoint& pos, int hotRow)
{
    mouse_ = pos;
    hotRow_ = hotRow;
}

void TMemberRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TMemberRow* row = model_.Row(index.row());
    if (!row)
        return;
    const QRect r = option.rect;
    const int h = r.height();
    const bool hot = index.row() == hotRow_;
    painter->save();
    // The hot colour wins over the selection, so a selected row under the mouse looks like any
    // other hot row.
    painter->fillRect(r,
                      hot                                           ? kMemberRowDelegateHot
                          : (option.state & QStyle::State_Selected) ? kMemberRowDelegateSelected
                                                                    : QColor(Qt::white));

    int x = RowPictureLeft(r, row->Kind());
    if (!row->picture.isNull()) {
        // Inside the row, clear of its bottom line: a picture as high as the row would run over
        // the lines of both neighbours.
        const int side = std::min(kMemberPictureSize, h - 2 * kPictureMargin);
        // In a row 52 px high the side is 44: the picture sits 4 px into its 52 px column and
        // covers 3 to 46 from the top, clear of the bottom line at 50. The column keeps its full
        // width, so the text start does not depend on the side.
        const QRect box(x + (kMemberPictureSize - side) / 2, r.top() + (h - kLineHeight - side) / 2, side, side);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(box, row->picture);
        x += kMemberPictureSize;
    }
    x += 10;

    const QString nameLine = Drawn(NameLine(*row), *row, r);
    const QFontMetrics fm(font_);
    const int th = metrics_.textHeight;
    const int nameWidth = fm.horizontalAdvance(nameLine);
    // The name is centred in the upper half of the row and the company in the lower. With height
    // 52 and a text height of 16 they start 5 and 31 px from the top.
    const QRect name(x, r.top() + (h / 2 - th) / 2, nameWidth, th);
    // Both tests are needed: `mouse_` keeps its last value, and the underline belongs to the hot
    // row alone.
    painter->setFont(hot && name.contains(mouse_) ? underlined_ : font_);
    painter->setPen(Qt::black);
    painter->drawText(name, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, nameLine);
    // Cut to the same room as the name, since the icons span the row's middle and would cover
    // either line.
    const QString companyLine = Drawn(row->Company(), *row, r);
    const int companyWidth = fm.horizontalAdvance(companyLine);
    painter->setFont(font_);
    painter->setPen(kCompanyText);
    painter->drawText(QRect(x, r.top() + h / 2 + (h / 2 - th) / 2, companyWidth, th),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, companyLine);

    if (row->Kind() == TMemberRowKind::Company) {
        // `member` is set here: Kind() answers Company just for a row without a contact whose
        // member has type 1.
        const QPixmap& arrow = row->member->arrowDown ? arrowDown_ : arrowLeft_;
        const QSize size = arrow.deviceIndependentSize().toSize();
        // The arrow stands 22 px right of the longer line, so neither text runs into it.
        painter->drawPixmap(x + std::max(nameWidth, companyWidth) + 22, r.top() + (h - size.height()) / 2, arrow);
    }
    if (hot)
        PaintActions(painter, *row, r);

    painter->setPen(kMemberRowDelegateBottomLine);
    const int lineY = r.top() + h - kLineHeight;
    painter->drawLine(r.left(), lineY, r.left() + r.width(), lineY);
    // Undone before the focus mark, so that it gets the painter without this row's pen, font and
    // render hint.
    painter->restore();
    PaintRowFocusMark(*painter, option);
}

void TMemberRowDelegate::PaintActions(QPainter* painter, const TMemberRow& row, const QRect& r) const
{
    // In detail mode the more icon stands in for all three actions, whatever the row offers.
    const TMemberRowSpots spots = RowSpots(r, row.Kind(), NameLineWidth(row, r), metrics_);
    if (detailMode_) {
        const QPixmap& more = spots.more.contains(mouse_) ? moreOn_ : moreDef_;
        // Just the left edge comes from the spot; the height is centred by the icon's own size.
        const int top = r.top() + (r.height() - int(more.deviceIndependentSize().height())) / 2;
        painter->drawPixmap(spots.more.left(), top, more);
        return;
    }
    const unsigned offered = OfferedActions(row.Kind(), row.MyLevel(), row.MemberLevel());
    for (size_t i = 0; i < 3; ++i) {
        // Bit i + 1 is the action of icon i: 2 for message, 4 for exchange, 8 for remove. An
        // action not offered leaves its place empty, and the others do not move up.
        if (!(offered & (1u << (i + 1))))
            continue;
        const QRect spot = spots.actions[i];
        painter->drawPixmap(spot.topLeft(), spot.contains(mouse_) ? icons_[i + 3] : icons_[i]);
    }
}

QSize TMemberRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The width is handed back as given; the height is the same for every row.
    return QSize(option.rect.width(), kMemberRowHeight);
}
