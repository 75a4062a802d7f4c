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
}  // namespace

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
    for (Foldable& f : foldables_)
        if (f.button == button)
            f.shown = shown;
    Fit();
}

std::vector<QAbstractButton*> TBarOverflow::Folded() const
{
    std::vector<QAbstractButton*> folded;
    for (int i = 0; i < row_->count(); ++i) {
        QWidget* w = row_->itemAt(i)->widget();
        const auto it = std::find_if(foldables_.begin(), foldables_.end(),
                                     [w](const Foldable& f) { return f.button && f.button == w; });
        if (it != foldables_.end() && it->shown && it->button->isHidden())
            folded.push_back(it->button);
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

int TBarOverflow::NeededWidth() const
{
    const QMargins margins = row_->contentsMargins();
    int width = margins.left() + margins.right();
    int items = 0;
    for (int i = 0; i < row_->count(); ++i) {
        QLayoutItem* item = row_->itemAt(i);
        if (item->isEmpty())
            continue;
        width += item->minimumSize().width();
        ++items;
    }
    const int spacing = row_->spacing() >= 0
        ? row_->spacing()
        : bar_->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
    return width + std::max(items - 1, 0) * spacing;
}

void TBarOverflow::Fit()
{
    // Showing and hiding below asks the bar for a new layout, which comes back here.
    if (fitting_)
        return;
    fitting_ = true;
    for (const Foldable& f : foldables_)
        if (f.button)
            f.button->setVisible(f.shown);
    more_->hide();
    // A bar not on screen has no width of its own yet: nothing folds until it shows.
    const int room = bar_->isVisible() ? bar_->contentsRect().width() : std::numeric_limits<int>::max();
    for (int i = row_->count() - 1; i >= 0 && NeededWidth() > room; --i) {
        QWidget* w = row_->itemAt(i)->widget();
        const bool foldable = std::any_of(foldables_.begin(), foldables_.end(),
                                          [w](const Foldable& f) { return f.button && f.button == w; });
        if (!foldable || w->isHidden())
            continue;
        w->hide();
        more_->show();
    }
    fitting_ = false;
}

void TBarOverflow::FillMenu()
{
    menu_->clear();
    for (QAbstractButton* button : Folded()) {
        const QString caption = button->text().isEmpty() ? button->accessibleName() : button->text();
        QAction* action = menu_->addAction(caption);
        action->setEnabled(button->isEnabled());
        connect(action, &QAction::triggered, button, [button = QPointer<QAbstractButton>(button)] {
            if (button)
                button->click();
        });
    }
}
