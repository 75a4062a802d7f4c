#pragma once
#include "shell/base/framebase.h"

#include <QList>
#include <QPointer>
#include <utility>

class QAbstractButton;
class TLinkTabs;

// What the registration and password-recovery frames share: the white 582 x 393 face, the tab
// strip whose tabs choose what the panels below show, panels that fill the room under the strip
// (or a panel of their own), boxes over the start window, and Enter in a step's edit for that
// step's button.
class TfmAccountFrame : public TfmBaseP {
    Q_OBJECT
public:
    // Selects tab `tag`: marks it and shows what it stands for afresh, even when chosen already.
    void SelectTab(int tag);
    // What the user's click, Enter or Space on tab `tag` does: the tab chosen already keeps what
    // it shows, unless RetakesChosenTab says it holds nothing to lose.
    void ChooseTab(int tag);
    int CurrentTab() const { return currentTab_; }
    TLinkTabs* Tabs() const { return tabs_; }

protected:
    TfmAccountFrame(QWidget* owner, const QStringList& tabCaptions);

    // Shows what tab `tag` stands for; the panels have their places already.
    virtual void ShowTab(int tag) = 0;
    // Whether the user's click, Enter or Space on the tab already chosen shows it afresh.
    virtual bool RetakesChosenTab(int /*tag*/) const { return false; }

    // `panel` fills the room under the strip (no `in`), or the whole of `in`. Panels are placed
    // in the order they were given, so give a panel before those inside it.
    void FillWith(QWidget* panel, QWidget* in = nullptr);
    // Enter (Return or the keypad's) in an edit of `step` clicks `button` while both are shown.
    void SetStepButton(QWidget* step, QAbstractButton* button);

    void Box(const QString& text, const QString& caption = {});

    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void PlacePanels();

    int currentTab_ = -1;
    TLinkTabs* tabs_;
    QList<std::pair<QWidget*, QWidget*>> panels_;  // panel, the panel it fills (null: the room)
    QList<std::pair<QPointer<QWidget>, QPointer<QAbstractButton>>> stepButtons_;
};
