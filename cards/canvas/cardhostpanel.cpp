/*
 * Keeps a list pairing each attached side with the child widget that shows it. Attaching a side
 * builds its widget and remembers the side's card; detaching destroys the widget. Lookups search
 * the list linearly and return null when nothing matches.
 */
#include "cards/canvas/cardhostpanel.h"

#include "card/cardside.h"
#include "card/ecard.h"
#include "cards/canvas/cardsidewidget.h"

#include <algorithm>

TCardHostPanel::TCardHostPanel(QWidget* parent) : QWidget(parent)
{
    // Without this a plain child widget would not paint the white window colour set below.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

TCardHostPanel::~TCardHostPanel()
{
    // A card that outlives its panel must not keep laying sides out on it.
    if (card_ && card_->HostPanel() == this)
        card_->SetHostPanel(nullptr);
}

void TCardHostPanel::SetPanelSize(int width, int height)
{
    resize(width, height);
    if (OnPanelSized)
        OnPanelSized();
}

void TCardHostPanel::AttachSide(TCardSide* side)
{
    if (WidgetOf(side))
        return;
    // Remembered so the destructor can unhook this panel; the QPointer reads null if the card is
    // destroyed first.
    card_ = side->Card();
    auto* widget = new TCardSideWidget(side, this);
    widget->move(side->Left(), side->Top());
    widget->show();
    shown_.push_back({side, widget});
}

void TCardHostPanel::DetachSide(TCardSide* side)
{
    const auto it = std::find_if(shown_.begin(), shown_.end(), [side](const Shown& s) { return s.side == side; });
    if (it == shown_.end())
        return;
    TCardSideWidget* widget = it->widget;
    // The entry goes before the widget is deleted, so no lookup can return a widget being
    // destroyed.
    shown_.erase(it);
    delete widget;
}

TCardSideWidget* TCardHostPanel::ActiveSideWidget() const
{
    const auto it = std::find_if(shown_.begin(), shown_.end(), [](const Shown& s) { return s.side->Active; });
    if (it != shown_.end())
        return it->widget;
    // With no side active, the side attached earliest of those still here stands in.
    return shown_.empty() ? nullptr : shown_.front().widget;
}

TCardSideWidget* TCardHostPanel::WidgetOf(const TCardSide* side) const
{
    const auto it = std::find_if(shown_.begin(), shown_.end(), [side](const Shown& s) { return s.side == side; });
    return it == shown_.end() ? nullptr : it->widget;
}
