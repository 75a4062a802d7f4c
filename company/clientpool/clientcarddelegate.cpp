/*
 * Draws a card row and tells where its name lies, with the same cut and offsets for both, so that
 * hit testing matches the picture. The hover state comes in through SetHot and is compared with
 * the row in paint, while node and check mark are read from the model. SetHot only stores the
 * state, so repainting the rows concerned is up to its caller.
 */
#include "company/clientpool/clientcarddelegate.h"

#include "company/clientpool/clientnode.h"
#include "company/clientpool/clientnodemodel.h"
#include "core/picture/picture.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/rowfocusmark.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int kNamePixels = 15;
constexpr int kCompanyPixels = 13;  // 10 points at 96 dpi
}  // namespace

TClientCardDelegate::TClientCardDelegate(const TClientNodeModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), font_(boxlook::YaHei(kNamePixels)), companyFont_(font_)
{
    companyFont_.setPixelSize(kCompanyPixels);
}

QString TClientCardDelegate::CutText(const QString& text, const QFont& font, int rowWidth) const
{
    // No right margin is kept: a row 300 pixels wide leaves 280 for the text.
    return EllipsizeText(text, rowWidth - kTextLeft, QFontMetrics(font));
}

QRect TClientCardDelegate::NameRect(const QRect& row, const QString& name) const
{
    const QFontMetrics fm(font_);
    const int width = fm.horizontalAdvance(CutText(name, font_, row.width()));
    return {row.left() + kTextLeft, row.top() + kNameTop, width, fm.height()};
}

void TClientCardDelegate::SetHot(int row, bool onName)
{
    hotRow_ = row;
    // Without a hot row there is no hot name either, so the flag cannot outlast the row.
    onName_ = row >= 0 && onName;
}

void TClientCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TClientNode* node = model_.Node(index.row());
    if (!node)
        return;
    const QRect r = option.rect;
    painter->save();
    // Hover wins over the check mark here.
    const QColor back = index.row() == hotRow_ ? kHotColour
        : model_.Checked(index.row())          ? kCheckedColour
                                               : QColor(Qt::white);
    // The last pixel row is left to the line: 59 of 60 are background.
    painter->fillRect(QRect(r.left(), r.top(), r.width(), r.height() - 1), back);
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kLineColour);

    QFont name = font_;
    name.setUnderline(index.row() == hotRow_ && onName_);
    painter->setFont(name);
    painter->setPen(kNameColour);
    // The font without underline, as in NameRect, so both cut the name alike.
    const QFontMetrics fm(font_);
    painter->drawText(QRect(r.left() + kTextLeft, r.top() + kNameTop, r.width() - kTextLeft, fm.height()),
                      Qt::AlignLeft | Qt::AlignTop, CutText(node->Name(), font_, r.width()));

    painter->setFont(companyFont_);
    painter->setPen(kCompanyColour);
    const QFontMetrics cm(companyFont_);
    painter->drawText(QRect(r.left() + kTextLeft, r.top() + kCompanyTop, r.width() - kTextLeft, cm.height()),
                      Qt::AlignLeft | Qt::AlignTop, CutText(node->entry.company102, companyFont_, r.width()));
    painter->restore();
    PaintRowFocusMark(*painter, option);
}

QSize TClientCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), kRowHeight};
}
