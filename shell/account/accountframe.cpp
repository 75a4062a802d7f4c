/*
 * Keeps the tab strip, the panels and the Enter key working together for the frames derived from
 * it. A click on a tab goes through ChooseTab, which may ignore it, to SelectTab, which marks the
 * tab, places the panels and calls the derived frame's ShowTab. Derived frames register their
 * panels and step buttons; the constructor selects no tab, so they must do that themselves.
 */
#include "shell/account/accountframe.h"

#include "core/text/infobox.h"
#include "shell/account/accountparts.h"
#include "shell/base/keypress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

TfmAccountFrame::TfmAccountFrame(QWidget* owner, const QStringList& tabCaptions)
    : TfmBaseP(owner), tabs_(new TLinkTabs(this))
{
    resize(582, 393);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    tabs_->setGeometry(0, 0, width(), tabs_->height());
    tabs_->SetCaptions(tabCaptions);
    connect(tabs_, &TLinkTabs::OnTabClick, this, &TfmAccountFrame::ChooseTab);
}

void TfmAccountFrame::SelectTab(int tag)
{
    // Set before ShowTab runs, so an override that asks CurrentTab gets the new tab.
    currentTab_ = tag;
    tabs_->Mark(tag);
    PlacePanels();
    ShowTab(tag);
}

// The chosen tab keeps what it shows: a code the user may have sent already, a step reached, the
// texts typed so far. The focus stays on a tab chosen by key, so the next Enter lands on it again.
void TfmAccountFrame::ChooseTab(int tag)
{
    // No tab is current at first (-1), so the first choice of a real tab always passes.
    if (tag == currentTab_ && !RetakesChosenTab(tag))
        return;
    SelectTab(tag);
}

void TfmAccountFrame::FillWith(QWidget* panel, QWidget* in)
{
    panels_.append(std::pair{panel, in});
    PlacePanels();
}

void TfmAccountFrame::SetStepButton(QWidget* step, QAbstractButton* button)
{
    // Weak pointers: a step or button destroyed later is skipped in keyPressEvent.
    stepButtons_.append({QPointer<QWidget>(step), QPointer<QAbstractButton>(button)});
}

void TfmAccountFrame::PlacePanels()
{
    tabs_->setGeometry(0, 0, width(), tabs_->height());
    // At the opening size, with a strip 44 high, the room is 582 x 349 starting at y = 44.
    const QRect room(0, tabs_->height(), width(), height() - tabs_->height());
    for (const auto& [panel, in] : std::as_const(panels_))
        panel->setGeometry(in ? in->rect() : room);
}

void TfmAccountFrame::resizeEvent(QResizeEvent* e)
{
    TfmBaseP::resizeEvent(e);
    PlacePanels();
}

void TfmAccountFrame::keyPressEvent(QKeyEvent* e)
{
    QWidget* focus = QApplication::focusWidget();
    if (IsEnterKey(e) && focus) {
        for (const auto& [step, button] : std::as_const(stepButtons_)) {
            // The focus must lie inside the step, so of several registered steps only the one
            // being typed in answers. A hidden or disabled button doesn't use up the key: the
            // search goes on, and without a match the base class gets it.
            if (step && button && step->isVisible() && step->isAncestorOf(focus) && button->isVisible()
                && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    TfmBaseP::keyPressEvent(e);
}

void TfmAccountFrame::Box(const QString& text, const QString& caption)
{
    ShowInfoBox(window(), caption, text, 0);
}
