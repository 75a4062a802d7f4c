#pragma once
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QRect>
#include <QString>

class QWidget;

// A control that paints items of its own instead of holding a widget per item (the emoji
// sheet's pictures, a card side's texts and pictures) tells a screen reader about them through
// this: its accessible object (TPaintedItemsAccessible) has one child per item.
class IPaintedItems {
public:
    virtual ~IPaintedItems() = default;
    virtual int PaintedItemCount() const = 0;
    // What a reader says for item `index`, in the user's language.
    virtual QString PaintedItemName(int index) const = 0;
    // The item's place in the control's own coordinates.
    virtual QRect PaintedItemRect(int index) const = 0;
    // The item the keyboard is on; -1 when none.
    virtual int CurrentPaintedItem() const = 0;
};

// Tells a reader that the keyboard went to item `index` of `control` (an IPaintedItems).
void AnnouncePaintedItemFocus(QWidget* control, int index);

// The accessible object of a control that is an IPaintedItems: the control in `role`, its items
// as children of `itemRole`. Children are made when a reader first asks for them and live as
// long as the control's object.
class TPaintedItemsAccessible final : public QAccessibleWidget {
public:
    TPaintedItemsAccessible(QWidget* control, QAccessible::Role role, QAccessible::Role itemRole);
    ~TPaintedItemsAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    const IPaintedItems* Items() const;
    QAccessible::Role ItemRole() const { return itemRole_; }

private:
    QAccessible::Role itemRole_;
    mutable QHash<int, QAccessible::Id> children_;
};
