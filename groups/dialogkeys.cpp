/*
 * Turns key presses that reach a dialog into clicks on its accept or cancel button. SetDialogKeys
 * creates an event filter that installs itself on the dialog and is owned by it, so the caller has
 * nothing to keep or delete.
 */
#include "groups/dialogkeys.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>

namespace {

// Sees only the keys that reached the dialog itself: those its focused child left alone.
class TDialogKeys final : public QObject {
public:
    TDialogKeys(QDialog* dialog, QAbstractButton* accept, QAbstractButton* cancel)
        : QObject(dialog), dialog_(dialog), accept_(accept), cancel_(cancel)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != dialog_ || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter arrives with KeypadModifier set and would fail the test for no
        // modifiers if the flag stayed in.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers != Qt::NoModifier)
            return false;
        QAbstractButton* button = nullptr;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            button = accept_;
        else if (key->key() == Qt::Key_Escape)
            button = cancel_;
        else
            return false;
        if (!button)
            return false;
        if (button->isVisibleTo(dialog_) && button->isEnabled())
            button->click();
        // The key is used up even when the button was hidden or disabled; passed on, Escape would
        // still close the dialog.
        return true;
    }

private:
    QDialog* dialog_;
    QPointer<QAbstractButton> accept_;
    QPointer<QAbstractButton> cancel_;
};

}  // namespace

void SetDialogKeys(QDialog* dialog, QAbstractButton* accept, QAbstractButton* cancel)
{
    new TDialogKeys(dialog, accept, cancel);
}
