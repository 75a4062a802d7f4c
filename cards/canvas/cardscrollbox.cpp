#include "cards/canvas/cardscrollbox.h"

#include "cards/canvas/cardcentring.h"
#include "cards/canvas/cardhostpanel.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
constexpr int kMargin = 5;
}

TCardScrollBox::TCardScrollBox(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    // The canvas is a frame, not a control: Tab passes it by. The wheel still takes the focus
    // from a field being typed in, so the field hands its value on first.
    setFocusPolicy(Qt::NoFocus);
    auto* canvas = new QWidget;
    canvas->setAutoFillBackground(true);
    QPalette p = canvas->palette();
    p.setColor(QPalette::Window, Qt::white);
    canvas->setPalette(p);
    viewport()->setPalette(p);
    viewport()->setAutoFillBackground(true);
    // The canvas is where cards are edited: its presses, drags and releases go to the designer.
    canvas->installEventFilter(this);
    panel_ = new TCardHostPanel(canvas);
    panel_->move(kMargin, kMargin);
    setWidget(canvas);
    canvas->resize(viewport()->size());
}

void TCardScrollBox::CentreCard(double topShare)
{
    const QSize box = viewport()->size();
    const QPoint at = CentredCardOrigin(box, panel_->size(), topShare);
    panel_->move(at);
    widget()->resize(std::max(box.width(), at.x() + panel_->width() + kMargin),
                     std::max(box.height(), at.y() + panel_->height() + kMargin));
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void TCardScrollBox::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (OnBoxResized)
        OnBoxResized();
}

void TCardScrollBox::wheelEvent(QWheelEvent* event)
{
    setFocus();
    const int delta = event->angleDelta().y();
    verticalScrollBar()->triggerAction(delta >= 0 ? QAbstractSlider::SliderSingleStepSub
                                                  : QAbstractSlider::SliderSingleStepAdd);
    event->accept();
}

bool TCardScrollBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && OnCanvasMouse) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: OnCanvasMouse(static_cast<QMouseEvent&>(*event)); return true;
        default: break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}
