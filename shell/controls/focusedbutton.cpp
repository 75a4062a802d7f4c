/*
 * Turns Enter into a click on the dialog's focused push button, and does not accept the event when
 * it returns false.
 */
#include "shell/controls/focusedbutton.h"

#include "shell/base/keypress.h"

#include <QKeyEvent>
#include <QPushButton>

bool ClickFocusedButtonOnEnter(QWidget* dialog, QKeyEvent* e)
{
    if (!IsEnterKey(e))
        return false;
    auto* button = qobject_cast<QPushButton*>(dialog->focusWidget());
    if (!button || button->window() != dialog->window() || !button->isEnabled() || !button->isVisible())
        return false;
    button->click();
    e->accept();
    return true;
}
