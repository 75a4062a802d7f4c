/*
 * Masks the keypad modifier out before testing that no other modifier is held.
 */
#include "shell/base/keypress.h"

#include <QKeyEvent>

bool IsPlainKey(const QKeyEvent* e)
{
    return (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool IsEnterKey(const QKeyEvent* e)
{
    return IsPlainKey(e) && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter);
}
