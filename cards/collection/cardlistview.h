#pragma once
#include <QListView>

// The collection's card list. A click on a row shows its card at once; the row itself must not
// be painted again half a second later, when the view's double-click guard asks to bring the
// clicked row into view although it is wholly in view already.
class TCardListView final : public QListView {
public:
    explicit TCardListView(QWidget* parent = nullptr);

    // A row in view is left alone; any other is scrolled to as the list view does.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
};
