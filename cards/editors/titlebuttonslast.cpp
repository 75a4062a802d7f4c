#include "cards/editors/titlebuttonslast.h"

#include "shell/base/baseform.h"

QWidget* LastBodyControl(TBaseForm& form)
{
    form.BuildTitleBar();
    for (QWidget* w = form.previousInFocusChain(); w && w != &form; w = w->previousInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && form.ContentArea()->isAncestorOf(w))
            return w;
    return nullptr;
}

void PutTitleButtonsLast(TBaseForm& form)
{
    QWidget* previous = LastBodyControl(form);
    if (!previous)
        return;
    // Qt leaves a hidden widget where it is in the chain; a dialog's minimise button is hidden.
    for (QWidget* button : {static_cast<QWidget*>(form.MinimiseImage()), static_cast<QWidget*>(form.CloseImage())}) {
        if (button->isHidden())
            continue;
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
}
