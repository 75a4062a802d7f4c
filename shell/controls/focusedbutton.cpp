#include "shell/controls/focusedbutton.h"

#include <QKeyEvent>
#include <QPushButton>

bool ClickFocusedButtonOnEnter(QWidget* dialog, QKeyEvent* e)
{
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain || (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter))
        return false;
    auto* button = qobject_cast<QPushButton*>(dialog->focusWidget());
    if (!button || button->window() != dialog->window() || !button->isEnabled() || !button->isVisible())
        return false;
    button->click();
    e->accept();
    return true;
}
