/*
 * Paints the focus mark one pixel inside the layer's own edge, asking `shown_` anew at each paint,
 * so that function must stay callable as long as the ring lives.
 */
#include "shell/base/focusring.h"

#include "shell/base/focusframebutton.h"

#include <QPainter>

TFocusRing::TFocusRing(QWidget* control, std::function<bool()> shown) : QWidget(control), shown_(std::move(shown))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void TFocusRing::paintEvent(QPaintEvent*)
{
    if (!shown_())
        return;
    QPainter painter(this);
    PaintFocusFrame(painter, parentWidget(), rect().adjusted(1, 1, -1, -1));
}
