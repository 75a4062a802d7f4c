/*
 * Lets a screen reader walk items that a control paints itself. The control's accessible object
 * makes one child per item on demand and caches its id by index, and each child holds only its
 * owner and index, asking the control through IPaintedItems for everything else. The owner deletes
 * the children in its destructor, so their plain pointer back to it holds for their whole life.
 */
#include "shell/base/painteditems.h"

#include <QWidget>

namespace {

// One painted item as a reader meets it: its name, place and whether the keyboard is on it,
// read from the control each time, so an item that changed is read as it is now.
class TPaintedItemAccessible final : public QAccessibleInterface {
public:
    TPaintedItemAccessible(const TPaintedItemsAccessible* owner, int index) : owner_(owner), index_(index) {}

    // A child outlives its item when the count shrinks: with 3 items left, the child for index 5
    // turns invalid, and it becomes valid again if the count grows past 5.
    bool isValid() const override { return Items() && index_ < Items()->PaintedItemCount(); }
    // No QObject stands behind a painted item, which is why the window and the keyboard focus are
    // taken from the owner's control.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner_->window(); }
    QAccessibleInterface* parent() const override { return const_cast<TPaintedItemsAccessible*>(owner_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? Items()->PaintedItemName(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        const auto* control = static_cast<const QWidget*>(owner_->object());
        if (!isValid() || !control)
            return {};
        // Readers expect screen coordinates, while the control gives the place in its own; only
        // the corner needs mapping, the size stays.
        const QRect local = Items()->PaintedItemRect(index_);
        return QRect(control->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override { return owner_->ItemRole(); }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        // The current item stays selected when the control loses the focus, but it is focused only
        // while the control has it.
        const bool current = Items()->CurrentPaintedItem() == index_;
        s.selected = current;
        const auto* control = static_cast<const QWidget*>(owner_->object());
        s.focused = current && control && control->hasFocus();
        return s;
    }

private:
    const IPaintedItems* Items() const { return owner_->Items(); }

    const TPaintedItemsAccessible* owner_;
    int index_;
};

}  // namespace

void AnnouncePaintedItemFocus(QWidget* control, int index)
{
    if (!control || index < 0)
        return;
    QAccessibleEvent focus(control, QAccessible::Focus);
    // The event is sent for the control with the item's index as child, so the index must count
    // items as child() does.
    focus.setChild(index);
    QAccessible::updateAccessibility(&focus);
}

TPaintedItemsAccessible::TPaintedItemsAccessible(QWidget* control, QAccessible::Role role, QAccessible::Role itemRole)
    : QAccessibleWidget(control, role), itemRole_(itemRole)
{}

TPaintedItemsAccessible::~TPaintedItemsAccessible()
{
    for (const QAccessible::Id id : std::as_const(children_))
        QAccessible::deleteAccessibleInterface(id);
}

// Null when the control does not implement IPaintedItems or is gone, so callers test the result
// before using it.
const IPaintedItems* TPaintedItemsAccessible::Items() const
{
    return dynamic_cast<const IPaintedItems*>(widget());
}

int TPaintedItemsAccessible::childCount() const
{
    return Items() ? Items()->PaintedItemCount() : 0;
}

// The same index gives the same object on each call, so a reader can hold on to it. The range is
// checked before the cache, so an index past the present count gives null even if a child was made
// for it earlier.
QAccessibleInterface* TPaintedItemsAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (const auto found = children_.constFind(index); found != children_.cend())
        return QAccessible::accessibleInterface(*found);
    auto* item = new TPaintedItemAccessible(this, index);
    // Registering hands the object to Qt's accessibility cache, and the id kept here is what the
    // destructor later deletes it by.
    children_.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

int TPaintedItemsAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || child->parent() != this)
        return -1;
    // Only children already made can be found, which is enough because a reader gets them from
    // child().
    for (auto it = children_.cbegin(); it != children_.cend(); ++it)
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    return -1;
}

QAccessibleInterface* TPaintedItemsAccessible::childAt(int x, int y) const
{
    const IPaintedItems* items = Items();
    if (!items)
        return nullptr;
    // The point comes in screen coordinates, the item rectangles in the control's own.
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
    // The topmost item is painted last.
    for (int i = items->PaintedItemCount() - 1; i >= 0; --i)
        if (items->PaintedItemRect(i).contains(local))
            return child(i);
    return nullptr;
}

QAccessibleInterface* TPaintedItemsAccessible::focusChild() const
{
    const IPaintedItems* items = Items();
    if (!items || !widget()->hasFocus())
        return nullptr;
    // Without a current item the answer is null, which leaves the focus on the control itself.
    const int current = items->CurrentPaintedItem();
    return current >= 0 ? child(current) : nullptr;
}
