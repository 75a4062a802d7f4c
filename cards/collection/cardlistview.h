#pragma once
#include <QListView>

#include <functional>

// The collection's card list. A click on a row shows its card at once; the row itself must not
// be painted again half a second later, when the view's double-click guard asks to bring the
// clicked row into view although it is wholly in view already.
class TCardListView final : public QListView {
public:
    explicit TCardListView(QWidget* parent = nullptr);

    // A row in view is left alone; any other is scrolled to as the list view does.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Called before each paint with the first and last rows the viewport shows: what the rows
    // show, made only for the rows the user sees, is ready before they are painted.
    void SetBeforePaint(std::function<void(int first, int last)> beforePaint) { beforePaint_ = std::move(beforePaint); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(int first, int last)> beforePaint_;
};
