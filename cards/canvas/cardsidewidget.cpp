#include "cards/canvas/cardsidewidget.h"

#include "card/cardevents.h"
#include "card/carditem.h"
#include "card/cardside.h"
#include "card/itemkinds.h"
#include "cards/canvas/cardscrollbox.h"
#include "core/text/fillliteral.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/base/focusframebutton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace {

constexpr int kCardSideName = 5100;
constexpr int kKindAndTextName = 5121;
constexpr int kUnnamedItemName = 5122;

int ButtonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton: return kMouseRight;
    case Qt::MiddleButton: return kMouseMiddle;
    default: return kMouseLeft;
    }
}

int ShiftCode(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? kShift : 0) | (modifiers & Qt::AltModifier ? kAlt : 0)
        | (modifiers & Qt::ControlModifier ? kCtrl : 0);
}

// The side's key codes; 0 for keys it does not handle.
int KeyCode(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Delete: return kKeyDelete;
    case Qt::Key_A: return kKeyA;
    case Qt::Key_1: return event.modifiers() & Qt::KeypadModifier ? kKeyNumpad1 : 0;
    default: return 0;
    }
}

Qt::CursorShape Shape(TCardCursor cursor)
{
    switch (cursor) {
    case TCardCursor::Hand: return Qt::PointingHandCursor;
    case TCardCursor::SizeNWSE: return Qt::SizeFDiagCursor;
    case TCardCursor::SizeWE: return Qt::SizeHorCursor;
    case TCardCursor::SizeNESW: return Qt::SizeBDiagCursor;
    case TCardCursor::SizeNS: return Qt::SizeVerCursor;
    default: return Qt::ArrowCursor;
    }
}

// A side takes the keys that move and delete its items, so a screen reader meets it: as the
// card's drawing, not as a filler.
QAccessibleInterface* CardSideRole(const QString& className, QObject* object)
{
    auto* side = className == QLatin1String("QWidget") ? dynamic_cast<TCardSideWidget*>(object) : nullptr;
    return side ? new TPaintedItemsAccessible(side, QAccessible::Canvas, QAccessible::Graphic) : nullptr;
}

}  // namespace

TCardSideWidget::TCardSideWidget(TCardSide* side, QWidget* parent) : QWidget(parent), side_(side)
{
    static const bool roleInstalled = [] {
        QAccessible::installFactory(CardSideRole);
        return true;
    }();
    (void)roleInstalled;
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(LoadResText(kCardSideName));
    setMouseTracking(true);
    side_->GetPixelWidth();
    side_->GetPixelHeight();
    resize(side_->Width(), side_->Height());
    side_->SetView(this);
}

TCardSideWidget::~TCardSideWidget()
{
    if (side_->View() == this) {
        side_->SetView(nullptr);
        side_->ReleaseBuffer();
    }
}

void TCardSideWidget::InvalidateView()
{
    update();
}

bool TCardSideWidget::CanFocusView() const
{
    // A card shown for reading has nothing for the keys: it becoming active (a list showing the
    // selected card) leaves the focus where the user is.
    return isVisible() && isEnabled() && !side_->ReadOnly();
}

void TCardSideWidget::FocusView()
{
    setFocus();
}

void TCardSideWidget::SetViewCursor(TCardCursor cursor)
{
    setCursor(Shape(cursor));
}

void TCardSideWidget::ShowViewHint(const QString& text)
{
    setToolTip(PlainToolTip(text));
    if (text.isEmpty())
        QToolTip::hideText();
}

void TCardSideWidget::MoveView(int x, int y)
{
    move(x, y);
}

std::vector<TCardItem*> TCardSideWidget::ShownItems() const
{
    std::vector<TCardItem*> shown;
    for (TCardItem* item : side_->Items())
        if (item && !item->Hidden)
            shown.push_back(item);
    return shown;
}

int TCardSideWidget::PaintedItemCount() const
{
    return int(ShownItems().size());
}

QString TCardSideWidget::PaintedItemName(int index) const
{
    const std::vector<TCardItem*> shown = ShownItems();
    if (index < 0 || index >= int(shown.size()))
        return {};
    const TCardItem& item = *shown[size_t(index)];
    const QString kind = GetItemKindName(item.Kind);
    const QString text = ItemClassOfKind(item.Kind) == 0 ? BoundedName(item.GetText()) : QString();
    if (kind.isEmpty() && text.isEmpty())
        return LoadResText(kUnnamedItemName);
    if (kind.isEmpty() || text.isEmpty())
        return kind.isEmpty() ? text : kind;
    return FillLiteral(LoadResText(kKindAndTextName), {kind, text});
}

QRect TCardSideWidget::PaintedItemRect(int index) const
{
    const std::vector<TCardItem*> shown = ShownItems();
    if (index < 0 || index >= int(shown.size()))
        return {};
    const TCardItem& item = *shown[size_t(index)];
    return {item.Left(), item.Top(), item.Width(), item.Height()};
}

int TCardSideWidget::CurrentPaintedItem() const
{
    const std::vector<TCardItem*> shown = ShownItems();
    const auto at = [&](const TCardItem* item) {
        const auto found = std::find(shown.begin(), shown.end(), item);
        return found == shown.end() ? -1 : int(found - shown.begin());
    };
    if (side_->CurrentItem && side_->CurrentItem->Selected)
        return at(side_->CurrentItem);
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i]->Selected)
            return int(i);
    return -1;
}

void TCardSideWidget::paintEvent(QPaintEvent*)
{
    side_->Paint();
    resize(side_->Width(), side_->Height());
    QPainter p(this);
    p.drawImage(QPoint(0, 0), side_->Buffer(), QRect(0, 0, side_->Width(), side_->Height()));
    if (hasFocus() && focusMark_)
        PaintFocusFrame(p, this, rect());
}

void TCardSideWidget::focusInEvent(QFocusEvent* event)
{
    focusMark_ = KeepsFocusFrame(focusMark_, event);
    QWidget::focusInEvent(event);
    update();
}

void TCardSideWidget::focusOutEvent(QFocusEvent* event)
{
    focusMark_ = KeepsFocusFrame(focusMark_, event);
    QWidget::focusOutEvent(event);
    update();
}

void TCardSideWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    side_->MouseDown(ButtonCode(event->button()), ShiftCode(event->modifiers()), at.x(), at.y());
}

void TCardSideWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    side_->MouseMove(ShiftCode(event->modifiers()), at.x(), at.y(), event->buttons() & Qt::LeftButton);
}

void TCardSideWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A click comes before the release, as the card windows expect.
    if (event->button() == Qt::LeftButton && rect().contains(at))
        side_->Click();
    side_->MouseUp(ButtonCode(event->button()), ShiftCode(event->modifiers()), at.x(), at.y());
}

void TCardSideWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press as well: it sets the item under the
    // pointer, which the release and its menus act on.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        side_->DblClick();
}

void TCardSideWidget::keyPressEvent(QKeyEvent* event)
{
    if (const int key = KeyCode(*event))
        side_->KeyDown(key, ShiftCode(event->modifiers()));
    QWidget::keyPressEvent(event);
}

void TCardSideWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (const int key = KeyCode(*event))
        side_->KeyUp(key, ShiftCode(event->modifiers()));
    QWidget::keyReleaseEvent(event);
}

bool TCardSideWidget::focusNextPrevChild(bool next)
{
    // The side takes the focus by a click, when its card becomes active, or from its canvas's
    // stop in the Tab chain; it is no stop of its own. It is made with its card, long after the
    // panels, so the chain's own order would lead Tab from it to the title strip: Tab goes on
    // from the canvas's place instead, as one reads the window.
    QWidget* canvas = parentWidget();
    while (canvas && !dynamic_cast<TCardScrollBox*>(canvas))
        canvas = canvas->parentWidget();
    if (!canvas)
        return QWidget::focusNextPrevChild(next);
    const auto takesTab = [this](const QWidget* w) {
        return w->window() == window() && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled();
    };
    for (QWidget* w = next ? canvas->nextInFocusChain() : canvas->previousInFocusChain(); w && w != canvas;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (takesTab(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}
