/*
 * Watches a bar for show, resize and layout requests and settles each time which of its foldable
 * buttons have room. Fit folds from the row's end until NeededWidth is no more than the bar's
 * contents width, then switches only the visibility that differs. The outcome is kept nowhere
 * else: Folded reads it back as "wanted but hidden", and FillMenu builds the menu from that each
 * time it opens.
 */
#include "shell/controls/baroverflow.h"

#include "core/text/restext.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace {

constexpr int kMoreText = 5009;

// The width `w` asks of a box layout, whether it shows now or not: a caption beside the buttons
// keeps its whole text while a button folds.
int WantedWidth(const QWidget& w)
{
    // A layout disregards the size hint of a widget with the Ignored policy, so only its set
    // minimum counts.
    if (w.sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
        return w.minimumWidth();
    return std::clamp(std::max(w.sizeHint().width(), w.minimumSizeHint().width()), w.minimumWidth(), w.maximumWidth());
}

}  // namespace

// The bar is the parent of this object and of the more button, which is the parent of the menu, so
// all of them go when the bar goes.
TBarOverflow::TBarOverflow(QWidget* bar, QBoxLayout* row)
    : QObject(bar), bar_(bar), row_(row), more_(new QToolButton(bar)), menu_(new QMenu(more_))
{
    // Whatever the buttons ask, the bar takes the width its place gives it and folds the rest.
    QSizePolicy policy = bar_->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    bar_->setSizePolicy(policy);
    more_->setObjectName(QStringLiteral("MoreButton"));
    more_->setArrowType(Qt::DownArrow);
    more_->setAutoRaise(true);
    more_->setPopupMode(QToolButton::InstantPopup);
    more_->setMenu(menu_);
    more_->setToolTip(LoadResText(kMoreText));
    more_->setAccessibleName(LoadResText(kMoreText));
    more_->hide();
    connect(menu_, &QMenu::aboutToShow, this, &TBarOverflow::FillMenu);
    bar_->installEventFilter(this);
}

void TBarOverflow::AddFoldable(QAbstractButton* button, bool shown)
{
    foldables_.push_back({button, shown});
    Fit();
}

void TBarOverflow::SetShown(QAbstractButton* button, bool shown)
{
    // A button that was never added changes nothing here.
    for (Foldable& f : foldables_)
        if (f.button == button)
            f.shown = shown;
    Fit();
}

std::vector<QAbstractButton*> TBarOverflow::Folded() const
{
    std::vector<QAbstractButton*> folded;
    for (int i = 0; i < row_->count(); ++i) {
        // A wanted button is hidden only when Fit folded it, so the two flags together tell a
        // folded button from one the owner turned off.
        const Foldable* f = FoldableOf(row_->itemAt(i)->widget());
        if (f && f->shown && f->button->isHidden())
            folded.push_back(f->button);
    }
    return folded;
}

bool TBarOverflow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == bar_
        && (event->type() == QEvent::Show || event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        Fit();
    return QObject::eventFilter(watched, event);
}

const TBarOverflow::Foldable* TBarOverflow::FoldableOf(const QWidget* w) const
{
    // Both sides can be null: `w` for a layout item without a widget, the pointer once its button
    // is deleted. Without the null test those two would match.
    const auto it = std::find_if(foldables_.begin(), foldables_.end(),
                                 [w](const Foldable& f) { return f.button && f.button == w; });
    return it == foldables_.end() ? nullptr : &*it;
}

bool TBarOverflow::ShowsIn(const QWidget* w, const std::vector<const QWidget*>& folded) const
{
    // The more button takes room only once something is folded, so the first fold also adds its
    // width.
    if (w == more_)
        return !folded.empty();
    if (const Foldable* f = FoldableOf(w))
        return f->shown && std::find(folded.begin(), folded.end(), w) == folded.end();
    // isHidden and not isVisible: it stays false for a widget whose parent is not on screen, where
    // isVisible would count it out.
    return !w->isHidden();
}

int TBarOverflow::NeededWidth(const std::vector<const QWidget*>& folded) const
{
    const QMargins margins = row_->contentsMargins();
    int width = margins.left() + margins.right();
    int items = 0;
    for (int i = 0; i < row_->count(); ++i) {
        QLayoutItem* item = row_->itemAt(i);
        if (const QWidget* w = item->widget()) {
            if (!ShowsIn(w, folded))
                continue;
            width += WantedWidth(*w);
        } else if (item->isEmpty()) {
            // An empty item, such as a nested layout with all its widgets hidden, takes neither
            // width nor a gap.
            continue;
        } else {
            width += item->sizeHint().width();
        }
        ++items;
    }
    // A negative spacing leaves the gaps to the style; the one between two push buttons is then
    // used throughout.
    const int spacing = row_->spacing() >= 0
        ? row_->spacing()
        : bar_->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
    return width + std::max(items - 1, 0) * spacing;
}

void TBarOverflow::Fit()
{
    // Which buttons fold is settled first and only what differs then changes: showing and
    // hiding asks the bar for a new layout, which comes back here and must find nothing to do.
    if (fitting_)
        return;
    fitting_ = true;
    std::vector<const QWidget*> folded;
    // A bar not on screen has no width of its own yet: nothing folds until it shows.
    const int room = bar_->isVisible() ? bar_->contentsRect().width() : std::numeric_limits<int>::max();
    // The need is measured anew after each fold. Three 60-pixel buttons with gaps of 4 and no
    // margins need 188; in a room of 140, folding one leaves 124 plus 24 for a 20-pixel more
    // button and its gap, still too much, so a second folds and 84 remain. When no foldable button
    // is left the loop ends, even if the rest is too wide.
    for (int i = row_->count() - 1; i >= 0 && NeededWidth(folded) > room; --i) {
        const QWidget* w = row_->itemAt(i)->widget();
        if (w && FoldableOf(w) && ShowsIn(w, folded))
            folded.push_back(w);
    }
    // Hidden equal to "should show" means the state is wrong; setVisible is called only then.
    for (const Foldable& f : foldables_)
        if (f.button && f.button->isHidden() == ShowsIn(f.button, folded))
            f.button->setVisible(ShowsIn(f.button, folded));
    if (more_->isHidden() == !folded.empty())
        more_->setVisible(!folded.empty());
    fitting_ = false;
}

void TBarOverflow::FillMenu()
{
    menu_->clear();
    for (QAbstractButton* button : Folded()) {
        // A button with only an icon has no text, so its accessible name stands in.
        const QString caption = button->text().isEmpty() ? button->accessibleName() : button->text();
        QAction* action = menu_->addAction(caption);
        action->setEnabled(button->isEnabled());
        // The button is the connection's context, so deleting it while the menu is open drops the
        // connection. click() works on a hidden button.
        connect(action, &QAction::triggered, button, [button = QPointer<QAbstractButton>(button)] {
            if (button)
                button->click();
        });
    }
}
