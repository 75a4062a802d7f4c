#pragma once

class QKeyEvent;

// The keypad's Enter comes with the keypad modifier, which no key of this program means: a key
// counts as plain when no other modifier is held.
bool IsPlainKey(const QKeyEvent* e);

// Whether `e` presses the focused or default button as Return does: plain Return, or the keypad's
// Enter.
bool IsEnterKey(const QKeyEvent* e);
