#include "chat/emojipanel/emojisheet.h"

#include "chat/emoji/emojidict.h"
#include "core/text/fillliteral.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kFrameFill(0x2F, 0x80, 0xED, 40);
const QColor kFrameLine(0x2F, 0x80, 0xED);
constexpr int kPictureName = 5211;

// Left to Qt the sheet is a filler, which a screen reader does not take for a control.
QAccessibleInterface* PictureListRole(const QString& className, QObject* object)
{
    if (className != QLatin1String("TEmojiSheet") || !object || !object->isWidgetType())
        return nullptr;
    return new TPaintedItemsAccessible(static_cast<QWidget*>(object), QAccessible::List, QAccessible::ListItem);
}

}  // namespace

TEmojiSheet::TEmojiSheet(QWidget* parent) : QWidget(parent)
{
    static const bool roleInstalled = [] {
        QAccessible::installFactory(PictureListRole);
        return true;
    }();
    (void)roleInstalled;
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // The sheet is the control: a click on it takes the keys, as Tab does.
    setFocusPolicy(Qt::StrongFocus);
}

void TEmojiSheet::SetSheet(const QPixmap& sheet, int count, const QStringList& keys)
{
    sheet_ = sheet;
    count_ = count;
    keys_ = keys;
    hover_ = {-1, -1};
    setFixedSize(sheet.deviceIndependentSize().toSize());
    update();
}

QString TEmojiSheet::PaintedItemName(int index) const
{
    // The emoji's own characters, which a reader speaks by their name in the reader's own
    // language; the key's hex digits would be read out one by one.
    const QString key = keys_.value(index);
    const QString emoji = EmojiKeyText(key);
    return FillLiteral(LoadResText(kPictureName), {emoji.isEmpty() ? key : emoji});
}

int TEmojiSheet::CurrentPaintedItem() const
{
    return HoverFrameVisible() ? hover_.y() * kColumns + hover_.x() : -1;
}

bool TEmojiSheet::HoverFrameVisible() const
{
    return hover_.x() >= 0 && hover_.y() >= 0 && hover_.x() < kColumns && hover_.y() * kColumns + hover_.x() < count_;
}

void TEmojiSheet::HoverAt(QPoint pos)
{
    // Division toward zero, as the cell of a point left of or above the sheet is no cell.
    const QPoint cell = (pos.x() < 0 || pos.y() < 0) ? QPoint(-1, -1) : QPoint(pos.x() / kCell, pos.y() / kCell);
    if (cell != hover_) {
        hover_ = cell;
        update();
    }
}

void TEmojiSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect frame = CellRect(hover_);
    if (HoverFrameVisible())
        p.fillRect(frame, kFrameFill);
    p.drawPixmap(0, 0, sheet_);
    if (HoverFrameVisible()) {
        p.setPen(kFrameLine);
        p.drawRect(frame.adjusted(0, 0, -1, -1));
        if (focusFrame_ && hasFocus())
            PaintFocusFrame(p, this, frame.adjusted(2, 2, -2, -2));
    }
}

void TEmojiSheet::MoveTo(int index)
{
    hover_ = {index % kColumns, index / kColumns};
    update();
    emit CurrentMoved(CellRect(hover_));
    AnnouncePaintedItemFocus(this, index);
}

void TEmojiSheet::keyPressEvent(QKeyEvent* e)
{
    if (count_ == 0 || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::keyPressEvent(e);
    const int current = HoverFrameVisible() ? hover_.y() * kColumns + hover_.x() : -1;
    int next = current;
    switch (e->key()) {
    case Qt::Key_Left: next = current - 1; break;
    case Qt::Key_Right: next = current + 1; break;
    case Qt::Key_Up: next = current - kColumns; break;
    case Qt::Key_Down: next = current + kColumns; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current >= 0)
            emit Picked(current);
        return;
    default: return QWidget::keyPressEvent(e);
    }
    // The first arrow shows where the keyboard is; no arrow leaves the pictures.
    if (current < 0)
        next = 0;
    else if (next < 0 || next >= count_)
        next = current;
    MoveTo(next);
}

void TEmojiSheet::focusInEvent(QFocusEvent* e)
{
    focusFrame_ = KeepsFocusFrame(focusFrame_, e);
    if (focusFrame_ && !HoverFrameVisible() && count_ > 0)
        MoveTo(0);
    QWidget::focusInEvent(e);
    update();
}

void TEmojiSheet::focusOutEvent(QFocusEvent* e)
{
    focusFrame_ = KeepsFocusFrame(focusFrame_, e);
    QWidget::focusOutEvent(e);
    update();
}

void TEmojiSheet::mouseMoveEvent(QMouseEvent* e)
{
    HoverAt(e->position().toPoint());
    QWidget::mouseMoveEvent(e);
}

void TEmojiSheet::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
        return QWidget::mouseReleaseEvent(e);
    HoverAt(e->position().toPoint());
    if (HoverFrameVisible())
        emit Picked(hover_.y() * kColumns + hover_.x());
}

void TEmojiSheet::leaveEvent(QEvent* e)
{
    HoverAt({-1, -1});
    QWidget::leaveEvent(e);
}
