#pragma once
#include <QObject>
#include <QPointer>

#include <vector>

class QAbstractButton;
class QBoxLayout;
class QMenu;
class QToolButton;
class QWidget;

// The buttons of a one-row bar that its width cannot hold fold into a "more" menu at the bar's
// end, the last ones first, so a narrow window or large fonts never make the bar, and the window
// round it, wider than the screen. The bar takes no width from its buttons; the owner says
// which buttons it wants shown through SetShown (never setVisible on them), and a folded one is
// offered in the menu with its caption, enabled as the button is, and clicks the button. While
// the bar is not on screen every button the owner wants shows.
class TBarOverflow final : public QObject {
public:
    // `row` is the bar's own layout; the more button is made here and put where the owner adds it.
    TBarOverflow(QWidget* bar, QBoxLayout* row);

    void AddFoldable(QAbstractButton* button, bool shown);
    void SetShown(QAbstractButton* button, bool shown);

    QToolButton* MoreButton() const { return more_; }
    QMenu* MoreMenu() const { return menu_; }
    // The buttons wanted shown that the bar's width left out, in the bar's order.
    std::vector<QAbstractButton*> Folded() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Foldable {
        QPointer<QAbstractButton> button;
        bool shown = false;
    };

    const Foldable* FoldableOf(const QWidget* w) const;
    // Whether `w` shows once the buttons in `folded` are folded.
    bool ShowsIn(const QWidget* w, const std::vector<const QWidget*>& folded) const;
    int NeededWidth(const std::vector<const QWidget*>& folded) const;
    void Fit();
    void FillMenu();

    QWidget* bar_;
    QBoxLayout* row_;
    QToolButton* more_;
    QMenu* menu_;
    std::vector<Foldable> foldables_;
    bool fitting_ = false;
};
