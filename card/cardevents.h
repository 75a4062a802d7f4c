#pragma once
#include <functional>

class QObject;

// Events of the card model: optional callables, called only when set. The sender is the
// card, a side or an item; `what` of OnChange is 2 from the card, 3 from a side (an item
// was added or removed), 4 from an item (one of its properties changed).
using TCardNotifyEvent = std::function<void(QObject* sender, int value)>;
// Mouse events of a side: button (TMouseButton), shift (TShiftState bits), side pixels.
using TCardMouseEvent = std::function<void(QObject* sender, int button, int shift, int x, int y)>;

inline void Fire(const TCardNotifyEvent& event, QObject* sender, int value)
{
    if (event)
        event(sender, value);
}

inline void Fire(const TCardMouseEvent& event, QObject* sender, int button, int shift, int x, int y)
{
    if (event)
        event(sender, button, shift, x, y);
}

constexpr int kChangeFromCard = 2;
constexpr int kChangeFromSide = 3;
constexpr int kChangeFromItem = 4;

// What a side's OnSelect, OnItemClick and OnItemDblClick report as their value: an item (the
// sender) or the side itself, nothing on it chosen.
enum TSideTarget : int { kTargetSide = 0, kTargetItem = 1 };

// Mouse buttons and modifier bits of the side's editing methods.
enum TMouseButton : int { kMouseLeft = 0, kMouseRight = 1, kMouseMiddle = 2 };
enum TShiftState : int { kShift = 1, kAlt = 2, kCtrl = 4 };

// Key codes of the side's keyboard editing.
enum TCardKey : int {
    kKeyEscape = 27,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyDelete = 46,
    kKeyA = 65,
    kKeyNumpad1 = 97,
};
