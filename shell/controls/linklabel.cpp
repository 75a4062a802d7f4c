/*
 * Draws a text link as a button without a frame. The colour is chosen at paint time from the
 * enabled state and the mouse, so hover events only have to ask for a repaint; the underline is
 * part of the font and is switched on entering and leaving.
 */
#include "shell/controls/linklabel.h"

#include "shell/base/imagebutton.h"
#include "shell/controls/controlcolours.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace {

const QColor kLinkRest(13, 111, 184);
const QColor kLinkHover(9, 89, 146);
// Room around the text for the focus frame, so it never covers a letter.
constexpr int kFrameRoom = 2;

}  // namespace

TLinkLabel::TLinkLabel(QWidget* parent) : TFocusFrameButton(parent), hoverColour_(kLinkHover)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt send the HoverEnter and HoverLeave events that event() repaints on.
    setAttribute(Qt::WA_Hover);
    setForegroundRole(QPalette::WindowText);
    SetTextColour(this, kLinkRest);
}

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : TLinkLabel(parent)
{
    SetCaption(text);
}

void TLinkLabel::SetCaption(const QString& caption)
{
    setText(caption);
    setAccessibleName(caption);
    updateGeometry();
}

void TLinkLabel::SetHoverColour(const QColor& colour)
{
    hoverColour_ = colour;
    update();
}

QColor TLinkLabel::ShownColour() const
{
    // A disabled link keeps its rest colour even under the mouse.
    return isEnabled() && underMouse() ? hoverColour_ : palette().color(QPalette::WindowText);
}

void TLinkLabel::SetAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

void TLinkLabel::SetUnderlineOnHover(bool on)
{
    underlineOnHover_ = on;
    // Applied at once, as the mouse may already be on the link and no enter event would follow.
    SetUnderline(on && underMouse());
}

void TLinkLabel::SetUnderline(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

QSize TLinkLabel::sizeHint() const
{
    // Two pixels on every side: a text of 60 x 16 asks for 64 x 20.
    return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(2 * kFrameRoom, 2 * kFrameRoom);
}

QSize TLinkLabel::minimumSizeHint() const
{
    return sizeHint();
}

void TLinkLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(ShownColour());
    const QRect textRect = rect().adjusted(kFrameRoom, 0, -kFrameRoom, 0);
    painter.drawText(textRect, int(alignment_) | Qt::TextSingleLine, text());
    if (FocusFrameShown()) {
        // The frame goes around the text as aligned, not around the whole widget, which a layout
        // may have made wider; the intersection keeps it inside the widget.
        const QRect around = style()->itemTextRect(fontMetrics(), textRect, int(alignment_), true, text());
        PaintFocusFrame(painter, this, around.adjusted(-kFrameRoom, -1, kFrameRoom, 1).intersected(rect()));
    }
}

bool TLinkLabel::event(QEvent* e)
{
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
        update();
    return QAbstractButton::event(e);
}

void TLinkLabel::enterEvent(QEnterEvent* e)
{
    QAbstractButton::enterEvent(e);
    if (underlineOnHover_)
        SetUnderline(true);
}

void TLinkLabel::leaveEvent(QEvent* e)
{
    QAbstractButton::leaveEvent(e);
    if (underlineOnHover_)
        SetUnderline(false);
}
