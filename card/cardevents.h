#pragma once
#include <functional>

class QObject;

// Events of the card model: optional callables, called only when set. The sender is the
// card, a side or an item; `what` of OnChange is 2 from the card, 3 from a side (an item
// was added or removed), 4 from an item (one of its properties changed).
using TCardNotifyEvent = std::function<void(QObject* sender, int value)>;

inline void Fire(const TCardNotifyEvent& event, QObject* sender, int value)
{
    if (event)
        event(sender, value);
}

constexpr int kChangeFromCard = 2;
constexpr int kChangeFromSide = 3;
constexpr int kChangeFromItem = 4;
