/*
 * Supplies the rows of the two picker lists and paints them. Both models own their records and
 * replace them inside a model reset, so attached views drop their selection and read the rows
 * again. The delegate serves both lists: it draws a tick box only where the model answers
 * Qt::CheckStateRole, which the card model does and the folder model does not. A tick changed in
 * the card model is announced with dataChanged, and that makes the view repaint.
 */
#include "cards/pickers/selcardlists.h"

#include "core/picture/picture.h"
#include "core/text/outsidetext.h"
#include "shell/controls/checkboxpicture.h"
#include "shell/controls/rowfocusmark.h"

#include <QPainter>

namespace {

constexpr QColor kCardPickModelGridColour{240, 240, 240};
constexpr int kCaptionLeft = 6;
constexpr int kBoxLeft = 2;
constexpr int kBoxSide = 14;
constexpr int kTickedCaptionLeft = 22;

}  // namespace

void TFolderListModel::SetFolders(std::vector<std::unique_ptr<tagEnumfoldParam>> folders)
{
    beginResetModel();
    folders_ = std::move(folders);
    endResetModel();
}

// A flat list: a valid parent is one of the rows, and rows have no children.
int TFolderListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(folders_.size());
}

QVariant TFolderListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return folders_[index.row()]->foldname;
    if (role == Qt::ToolTipRole)
        return PlainToolTip(folders_[index.row()]->foldname);
    return {};
}

// Keeps ticked_ exactly as long as cards_, since the other methods index both with the same row.
// Missing flags count as unticked and surplus ones are ignored: 3 cards with the flags {true,
// false} start as true, false, false.
void TCardPickModel::SetCards(std::vector<std::unique_ptr<tagBrowcard_oParam>> cards, const std::vector<bool>& ticked)
{
    beginResetModel();
    cards_ = std::move(cards);
    ticked_.assign(cards_.size(), false);
    for (size_t i = 0; i < ticked_.size() && i < ticked.size(); ++i)
        ticked_[i] = ticked[i];
    endResetModel();
}

// Ignores rows out of range and a tick that already has the wanted value, so dataChanged is sent
// only for a real change.
void TCardPickModel::SetTicked(int row, bool ticked)
{
    if (row < 0 || row >= rowCount() || ticked_[row] == ticked)
        return;
    ticked_[row] = ticked;
    const QModelIndex i = index(row);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

// Sends one dataChanged for the whole range. An empty model returns early, as it has no first or
// last row to name.
void TCardPickModel::TickAll(bool ticked)
{
    if (cards_.empty())
        return;
    std::fill(ticked_.begin(), ticked_.end(), ticked);
    emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}

int TCardPickModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(cards_.size());
}

QVariant TCardPickModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: return cards_[index.row()]->name101;
    case Qt::ToolTipRole: return PlainToolTip(cards_[index.row()]->name101);
    // The rows are not flagged as user checkable, so this value only tells the delegate what to
    // draw. Ticks change through SetTicked and TickAll.
    case Qt::CheckStateRole: return ticked_[index.row()] ? Qt::Checked : Qt::Unchecked;
    default: return {};
    }
}

// Loads both box pictures once, so that paint, which runs for each visible row, only has to draw
// them.
TPickRowDelegate::TPickRowDelegate(QColor selected, QObject* parent)
    : QStyledItemDelegate(parent), selected_(selected),
      boxOff_(QPixmap::fromImage(CheckBoxSkinPicture(QStringLiteral("IDP_PNG_QUOREL_CHECKBOXDEF")))),
      boxOn_(QPixmap::fromImage(CheckBoxSkinPicture(QStringLiteral("IDP_PNG_QUOREL_CHECKBOXDOWN"))))
{}

void TPickRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(r, option.state & QStyle::State_Selected ? selected_ : QColor(Qt::white));
    painter->setPen(kCardPickModelGridColour);
    painter->drawLine(r.bottomLeft(), r.bottomRight());

    int left = r.left() + kCaptionLeft;
    int room = r.width() - kCaptionLeft;
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid()) {
        const QPixmap& box = check.toInt() == Qt::Checked ? boxOn_ : boxOff_;
        // Centres the box and moves it one pixel down: in a row 34 high its top is at (34 - 14) /
        // 2 + 1 = 11.
        painter->drawPixmap(QRect(r.left() + kBoxLeft, r.top() + (r.height() - kBoxSide) / 2 + 1, kBoxSide, kBoxSide),
                            box);
        left = r.left() + kTickedCaptionLeft;
        // 16 is the box's left offset plus its side, 2 + 14. With the gap of 6 that makes 22, the
        // same as kTickedCaptionLeft, so change these together.
        room = r.width() - 16 - kCaptionLeft;
    }
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    const QString caption = EllipsizeText(index.data(Qt::DisplayRole).toString(), room, option.fontMetrics);
    painter->drawText(QRect(left, r.top(), r.right() - left, r.height()), Qt::AlignLeft | Qt::AlignVCenter, caption);
    painter->restore();
    // Drawn after restore, so the focus mark starts from the painter state that was passed in, not
    // from the pen and font set above.
    PaintRowFocusMark(*painter, option);
}

// The height must stay the same for each row, because the picker's views use uniform item sizes.
QSize TPickRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), kRowHeight};
}
