/*
 * Draws a found group's row and measures the places in it. One set of column widths decides the
 * text positions, the button's place and the size hint, so widening a column also moves the
 * button. Painting fetches the record from the model by row number each time and compares the row
 * with the mouse position that SetMouse() stored. SetMouse() and the width setter only store
 * values and request no repaint, so the caller has to update the view afterwards.
 */
#include "groups/join/groupsearchdelegate.h"

#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "groups/join/groupsearchmodel.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/rowfocusmark.h"

#include <QPainter>
#include <QPixmap>

namespace {

const QColor kSelected(213, 234, 255);
const QColor kHot(235, 245, 255);
const QColor kButtonPen(186, 184, 181);
const QColor kBottomLine(237, 228, 224);
const QString kEllipsis = QStringLiteral("...");

}  // namespace

TGroupSearchDelegate::TGroupSearchDelegate(const TGroupSearchModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), font_(boxlook::YaHei(12))
{}

QString TGroupSearchDelegate::CutToWidth(const QFontMetrics& fm, const QString& text, int width)
{
    if (fm.horizontalAdvance(text) <= width)
        return text;
    // When the column is narrower than "..." itself, this is negative: no head passes the test
    // below and the result is "..." alone.
    const int room = width - fm.horizontalAdvance(kEllipsis);
    // The longest head that fits, found by halving: long introductions would otherwise be
    // measured once per character.
    int fits = 0;
    // The head of length `fits` always fits and the one of length `tooLong` never does; the whole
    // text counts as too long because it failed above. With 10 characters of which 6 fit, the pair
    // goes (0,10), (5,10), (5,7), (6,7) and stops at 6.
    int tooLong = int(text.size());
    while (tooLong - fits > 1) {
        const int mid = (fits + tooLong) / 2;
        if (fm.horizontalAdvance(text.left(mid)) <= room)
            fits = mid;
        else
            tooLong = mid;
    }
    // Never leave half of a character outside the basic plane.
    if (fits > 0 && text[fits - 1].isHighSurrogate())
        --fits;
    return text.left(fits) + kEllipsis;
}

QRect TGroupSearchDelegate::TextRect(const QRect& row, int column) const
{
    // With the default widths column 2 starts at 23 + 125 + 183 = 331.
    int x = row.left() + kTextLeft;
    for (int c = 0; c < column; ++c)
        x += widths_[size_t(c)];
    return QRect(x, row.top(), widths_[size_t(column)], row.height());
}

QRect TGroupSearchDelegate::ButtonRect(const QRect& row) const
{
    // QRect::right() is the last pixel inside the rectangle, hence the 1. By default the button
    // starts at 331 + 336 = 667 and, in a 40-pixel row, 9 pixels below its top.
    const int x = TextRect(row, 2).right() + 1;
    return QRect(QPoint(x, row.top() + (row.height() - kButtonSize.height()) / 2), kButtonSize);
}

QString TGroupSearchDelegate::FieldText(int row, int column) const
{
    const tagSearchGroupParam* r = model_.Record(row);
    if (!r)
        return {};
    // Every column is the group's own text: isolated and bounded, so neither an override nor a
    // name of a million characters reaches the painter.
    switch (column) {
    case 0: return IsolatedName(r->groupno);
    case 1: return IsolatedName(r->groupname);
    default: return IsolatedName(r->groupremark);
    }
}

QStringList TGroupSearchDelegate::DrawnTexts(int row) const
{
    const QFontMetrics fm(font_);
    QStringList out;
    for (int c = 0; c < 3; ++c)
        out << CutToWidth(fm, FieldText(row, c), widths_[size_t(c)]);
    return out;
}

void TGroupSearchDelegate::SetMouse(const QPoint& pos, int hotRow)
{
    mouse_ = pos;
    hotRow_ = hotRow;
}

void TGroupSearchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect row = option.rect;
    painter->save();
    QColor ground = Qt::white;
    // Selection wins over the hot colour when a row is both.
    if (option.state & QStyle::State_Selected)
        ground = kSelected;
    else if (index.row() == hotRow_)
        ground = kHot;
    painter->fillRect(row, ground);

    painter->setFont(font_);
    painter->setPen(Qt::black);
    const QFontMetrics fm(font_);
    const QStringList texts = DrawnTexts(index.row());
    for (int c = 0; c < 3; ++c) {
        const QRect r = TextRect(row, c);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts[c]);
    }

    const QRect button = ButtonRect(row);
    // The mouse and the row are both in viewport coordinates, so they compare directly; the
    // initial (-1, -1) hits no button.
    const bool over = button.contains(mouse_);
    painter->setPen(over ? QColor(Qt::blue) : kButtonPen);
    // An outline drawn with a 1-pixel pen reaches one pixel past its rectangle, so it is shrunk to
    // stay within the button.
    painter->drawRect(button.adjusted(0, 0, -1, -1));
    static const QPixmap on = SkinPixmap(QStringLiteral("IDB_PNG_ADDATTACHON"));
    static const QPixmap def = SkinPixmap(QStringLiteral("IDB_PNG_ADDATTACHDEF"));
    painter->drawPixmap(button.topLeft() + QPoint(11, 5), over ? on : def);
    painter->setPen(Qt::black);
    // The caption starts 31 pixels in, after the picture, and is cut 2 pixels short of the right
    // edge.
    painter->drawText(QRect(button.left() + 31, button.top(), button.width() - 31, button.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      CutToWidth(fm, LoadResText(644), button.width() - 33));

    painter->setPen(kBottomLine);
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    painter->restore();
    // Drawn after restore(), so the mark does not inherit this row's pen and font.
    PaintRowFocusMark(*painter, option);
}

QSize TGroupSearchDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(kTextLeft + widths_[0] + widths_[1] + widths_[2] + widths_[3], kRowHeight);
}
