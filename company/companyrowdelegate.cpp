/*
 * Draws the company page's rows and answers geometry and tooltip questions about them from the
 * same measures. Rows are looked up in the model by number, so the delegate itself keeps only
 * which row is hot. CaptionLeft and CaptionRoom fix the caption's place; paint, DrawnCaption and,
 * through it, ToolTipOf rely on them, which keeps the tip in step with the text drawn. Hover state
 * comes in through SetHot and shows at the next paint.
 */
#include "company/companyrowdelegate.h"

#include "company/companykinds.h"
#include "company/companyrows.h"
#include "core/picture/picture.h"
#include "core/text/outsidetext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/rowfocusmark.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int kIconLeft = 20;
constexpr int kIndent = 30;
constexpr int kIconTop = 9;
constexpr int kIconStep = 30;
constexpr int kRightReserve = 30;
constexpr int kAdminIconLeft = 30;  // from the right edge
constexpr int kAdminIconRight = 12;
constexpr int kMarkLeft = 24;  // arrow and red point, from the right edge
constexpr int kArrowDownHeight = 6;
constexpr int kArrowLeftHeight = 10;

constexpr const char* kPictureNames[] = {
    "IDB_PNG_ICON_COMDEPT",      "IDB_PNG_ICON_COMPUBFOLDER", "IDB_PNG_ICON_COMNOTICE",   "IDB_PNG_ICON_COMSHARE",
    "IDB_PNG_ICON_COMDOC",       "IDB_PNG_ICON_COMGROUP",     "IDB_PNG_ICON_COMFIXGROUP", "IDB_PNG_ICON_COMINNERGROUP",
    "IDB_PNG_ICON_COMARROWLEFT", "IDB_PNG_ICON_COMARROWDOWN", "IDP_PNG_REDPOINT",         "IDP_ICON_COM_ADMINGRP",
    "IDP_ICON_COM_ADMINGRPDOWN",
};

// QRect::right() is x + width - 1; this is the edge just past the last pixel, from which the
// right-hand offsets count.
int RightOf(const QRect& r)
{
    return r.x() + r.width();
}

bool HasAdminIcon(const TCompanyRow& r)
{
    return r.kind == rowkind::kDiscussionGroup && r.administered;
}
}  // namespace

// bold_ is copied from font_, so font_ must stay declared before it. The pictures are loaded here
// once and not changed later, which keeps the references Picture() returns valid.
TCompanyRowDelegate::TCompanyRowDelegate(const TCompanyRowModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), font_(boxlook::YaHei(13)), bold_(font_)
{
    bold_.setBold(true);
    for (const char* name : kPictureNames)
        pictures_.insert(QLatin1String(name), LoadPngResource(QLatin1String(name)));
}

// In a row 200 wide starting at x 0, the box starts at 170 and is 18 wide, so its last pixel
// column is 187.
QRect TCompanyRowDelegate::AdminIconBox(const QRect& row)
{
    return {RightOf(row) - kAdminIconLeft, row.top(), kAdminIconLeft - kAdminIconRight, row.height()};
}

const char* TCompanyRowDelegate::IconName(int kind)
{
    switch (kind) {
    case rowkind::kDirectory: return "IDB_PNG_ICON_COMDEPT";
    case rowkind::kClientPool: return "IDB_PNG_ICON_COMPUBFOLDER";
    case rowkind::kApprovals: return "IDB_PNG_ICON_COMDOC";
    case rowkind::kNotices: return "IDB_PNG_ICON_COMNOTICE";
    case rowkind::kShares: return "IDB_PNG_ICON_COMSHARE";
    case rowkind::kDiscussionHeader: return "IDB_PNG_ICON_COMGROUP";
    case rowkind::kDiscussionGroup: return "IDB_PNG_ICON_COMINNERGROUP";
    default: return rowkind::IsFixedGroup(kind) ? "IDB_PNG_ICON_COMFIXGROUP" : nullptr;
    }
}

const QImage& TCompanyRowDelegate::Picture(const char* name) const
{
    static const QImage none;
    // A name outside kPictureNames gives a null image, which draws nothing, so a new icon must be
    // added to that list too.
    const auto it = pictures_.constFind(QLatin1String(name));
    return it == pictures_.constEnd() ? none : *it;
}

// A directory's caption starts at 20 + 30 = 50, a fixed or discussion group's at 20 + 30 + 30 =
// 80; a row without an icon, such as the company's, starts at 20.
int TCompanyRowDelegate::CaptionLeft(int row) const
{
    const TCompanyRow* r = model_.Row(row);
    if (!r || !IconName(r->kind))
        return kIconLeft;
    const bool indented = rowkind::IsFixedGroup(r->kind) || r->kind == rowkind::kDiscussionGroup;
    return kIconLeft + (indented ? kIndent : 0) + kIconStep;
}

int TCompanyRowDelegate::CaptionRoom(int row, int rowWidth) const
{
    const TCompanyRow* r = model_.Row(row);
    // An administered group in a row 200 wide has 200 - 80 - 30 = 90 pixels for its caption; one
    // not administered has 120.
    const bool reserve = r && (HasAdminIcon(*r) || r->kind == rowkind::kDiscussionHeader);
    return rowWidth - CaptionLeft(row) - (reserve ? kRightReserve : 0);
}

QFont TCompanyRowDelegate::FontOf(int row) const
{
    const TCompanyRow* r = model_.Row(row);
    return r && r->kind == rowkind::kCompany ? bold_ : font_;
}

QString TCompanyRowDelegate::DrawnCaption(int row, int rowWidth) const
{
    const TCompanyRow* r = model_.Row(row);
    if (!r)
        return {};
    return EllipsizeText(r->caption, CaptionRoom(row, rowWidth), QFontMetrics(FontOf(row)));
}

QString TCompanyRowDelegate::ToolTipOf(int row, int rowWidth) const
{
    const TCompanyRow* r = model_.Row(row);
    return r && DrawnCaption(row, rowWidth) != r->caption ? r->caption : QString();
}

void TCompanyRowDelegate::SetHot(int row, bool inAdminIcon)
{
    hotRow_ = row;
    // Row -1 also clears the icon state. Nothing is repainted here; that is left to the caller.
    hotInIcon_ = row >= 0 && inAdminIcon;
}

void TCompanyRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const TCompanyRow* r = model_.Row(row);
    if (!r)
        return;
    const QRect& rect = option.rect;
    painter->save();
    QColor background = kListColour;
    // Hover is tested first, so a row both hot and selected shows the hover colour.
    if (row == hotRow_)
        background = kHotColour;
    else if (option.state & QStyle::State_Selected)
        background = kSelectedColour;
    painter->fillRect(rect, background);

    // The height is passed in because the arrows are centred by fixed heights: in a 36-pixel row
    // the down arrow starts (36 - 6) / 2 = 15 below the top.
    const auto centred = [&](const QImage& picture, int x, int height) {
        painter->drawImage(QPoint(x, rect.top() + (rect.height() - height) / 2), picture);
    };
    if (HasAdminIcon(*r)) {
        const bool down = row == hotRow_ && hotInIcon_;
        const QImage& icon = Picture(down ? "IDP_ICON_COM_ADMINGRPDOWN" : "IDP_ICON_COM_ADMINGRP");
        centred(icon, RightOf(rect) - kAdminIconLeft, icon.height());
    }
    if (const char* icon = IconName(r->kind))
        painter->drawImage(QPoint(rect.left() + CaptionLeft(row) - kIconStep, rect.top() + kIconTop), Picture(icon));

    const QFont font = FontOf(row);
    const QFontMetrics metrics(font);
    painter->setFont(font);
    painter->setPen(kTextColour);
    const QString caption = EllipsizeText(r->caption, CaptionRoom(row, rect.width()), metrics);
    const int textTop = rect.top() + (rect.height() - metrics.height()) / 2;
    // drawText takes the baseline, hence the ascent added to the top of the centred line.
    painter->drawText(QPoint(rect.left() + CaptionLeft(row), textTop + metrics.ascent()), caption);

    if (r->kind == rowkind::kDiscussionHeader) {
        if (r->expanded)
            centred(Picture("IDB_PNG_ICON_COMARROWDOWN"), RightOf(rect) - kMarkLeft, kArrowDownHeight);
        else
            centred(Picture("IDB_PNG_ICON_COMARROWLEFT"), RightOf(rect) - kMarkLeft, kArrowLeftHeight);
    }
    if ((r->kind == rowkind::kNotices && r->mark == rowmark::kNotice)
        || (r->kind == rowkind::kShares && r->mark == rowmark::kShare)) {
        const QImage& point = Picture("IDP_PNG_REDPOINT");
        centred(point, RightOf(rect) - kMarkLeft, point.height());
    }
    // Restored first, so the focus mark does not start from the caption's font and pen.
    painter->restore();
    PaintRowFocusMark(*painter, option);
}

QSize TCompanyRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The list widens a row to its viewport but never narrows one: a row laid out as wide as
    // the list was before its scroll bar showed would answer clicks beyond where it is drawn,
    // and its administrator icon would miss them.
    return {1, kRowHeight};
}

bool TCompanyRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = ToolTipOf(index.row(), option.rect.width());
    // A tip left from a row with a cut caption must go when the mouse reaches one shown whole.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), PlainToolTip(tip), view->viewport(), option.rect);
    return true;
}
