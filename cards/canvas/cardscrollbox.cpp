#include "cards/canvas/cardscrollbox.h"

#include "cards/canvas/cardcentring.h"
#include "cards/canvas/cardhostpanel.h"
#include "cards/canvas/cardsidewidget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
constexpr int kMargin = 5;

// A canvas that is a stop of the Tab chain is met by a screen reader as the card's drawing,
// as its sides are, not as a filler.
QAccessibleInterface* CanvasRole(const QString& className, QObject* object)
{
    auto* box = className == QLatin1String("QScrollArea") ? dynamic_cast<TCardScrollBox*>(object) : nullptr;
    return box && box->focusPolicy() != Qt::NoFocus ? new QAccessibleWidget(box, QAccessible::Canvas) : nullptr;
}
}  // namespace

TCardScrollBox::TCardScrollBox(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    // A canvas that only shows a card is a frame, not a control: Tab passes it by (an editing
    // owner makes it a stop, SetTabStop). The wheel still takes the focus from a field being
    // typed in, so the field hands its value on first.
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

void TCardScrollBox::SetTabStop(const QString& accessibleName)
{
    static const bool roleInstalled = [] {
        QAccessible::installFactory(CanvasRole);
        return true;
    }();
    (void)roleInstalled;
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(accessibleName);
}

void TCardScrollBox::focusInEvent(QFocusEvent* event)
{
    QScrollArea::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
        return;
    if (TCardSideWidget* side = panel_->ActiveSideWidget())
        side->setFocus(reason);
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
