/*
 * Draws one clickable account entry and turns its keys into signals for whoever holds the list.
 * Enter goes through the button's own click, while deleting, moving and dismissing leave as
 * separate signals, so the row changes no list itself. Hover and focus events only ask for a
 * repaint; painting then reads the current state through Hot() instead of a stored flag.
 */
#include "shell/login/accountrow.h"

#include "core/text/restext.h"
#include "shell/base/imagebutton.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int kAccountTextLeft = 10;
constexpr int kDeleteWidth = 36;
constexpr int kDeleteText = 113;

}  // namespace

TAccountRow::TAccountRow(const QString& account, int index, int height, QWidget* parent)
    : QAbstractButton(parent), index_(index)
{
    setText(account);
    setAccessibleName(account);
    setFixedHeight(height);
    // A mouse press does not move the focus here, though Tab and setFocus() still can.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    QFont f = font();
    f.setPointSize(11);
    setFont(f);
    const QString picture = QStringLiteral("IDB_PNG_ICON_DELETE");
    deleteButton_ = new TImageButton({picture, picture, picture, QString(), 0}, this);
    deleteButton_->setToolTip(LoadResText(kDeleteText));
    deleteButton_->setCursor(Qt::PointingHandCursor);
    connect(deleteButton_, &QAbstractButton::clicked, this, &TAccountRow::DeleteClicked);
}

bool TAccountRow::Hot() const
{
    return underMouse() || hasFocus();
}

void TAccountRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool hot = Hot();
    painter.fillRect(rect(), hot ? kHotColour : QColor(Qt::white));
    painter.setPen(hot ? QColor(Qt::white) : kTextColour);
    // The text stops short of the delete picture: a row 300 pixels wide leaves 300 - 10 - 36 = 254
    // before eliding.
    const QRect textRect = rect().adjusted(kAccountTextLeft, 0, -kDeleteWidth, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
}

void TAccountRow::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: click(); return;
    case Qt::Key_Up: emit MoveFocus(-1); return;
    case Qt::Key_Down: emit MoveFocus(1); return;
    case Qt::Key_Delete: emit DeleteClicked(); return;
    case Qt::Key_Escape: emit Dismissed(); return;
    default: QAbstractButton::keyPressEvent(e);
    }
}

bool TAccountRow::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::FocusIn:
    case QEvent::FocusOut: update(); break;
    // No layout holds the picture, so each resize has to pin it to the right end again.
    case QEvent::Resize: deleteButton_->setGeometry(width() - kDeleteWidth, 0, kDeleteWidth, height()); break;
    default: break;
    }
    return QAbstractButton::event(e);
}
