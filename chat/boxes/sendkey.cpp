/*
 * Decides what Enter and Ctrl+Enter do in a chat input. Key presses pass through an event filter,
 * which compares the Ctrl state with the checked menu item and then asks for a send or lets a line
 * break happen. The checked item is the only state of the choice here; picking an item also saves
 * it in the settings.
 */
#include "chat/boxes/sendkey.h"

#include "core/data/settings.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QTextEdit>

// Ownership follows the Qt parents: this object goes with the input, the menu with `menuOwner`,
// and the action group with the menu.
TSendKey::TSendKey(QTextEdit* input, QWidget* menuOwner)
    : QObject(input), input_(input), menu_(new QMenu(menuOwner)), group_(new QActionGroup(menu_))
{
    enter_ = menu_->addAction(QString());
    ctrlEnter_ = menu_->addAction(QString());
    // An action group is exclusive by default, so checking one item unchecks the other and
    // CtrlEnterSends needs to look at only one.
    for (QAction* item : {enter_, ctrlEnter_}) {
        item->setCheckable(true);
        group_->addAction(item);
    }
    // QAction emits triggered for a user's pick but not for setChecked, so loading the setting
    // below does not write it back.
    connect(enter_, &QAction::triggered, this, [this] { Choose(false); });
    connect(ctrlEnter_, &QAction::triggered, this, [this] { Choose(true); });
    SetCtrlEnterSends(ProgramSettings().SendCtrlEnter());
    input_->installEventFilter(this);
}

bool TSendKey::CtrlEnterSends() const
{
    return ctrlEnter_->isChecked();
}

void TSendKey::SetCtrlEnterSends(bool ctrlEnter)
{
    (ctrlEnter ? ctrlEnter_ : enter_)->setChecked(true);
}

void TSendKey::SetTexts(const QString& enter, const QString& ctrlEnter)
{
    enter_->setText(enter);
    ctrlEnter_->setText(ctrlEnter);
}

void TSendKey::PopUpBelow(const QWidget* anchor)
{
    menu_->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void TSendKey::Choose(bool ctrlEnter)
{
    SetCtrlEnterSends(ctrlEnter);
    ProgramSettings().SetSendCtrlEnter(ctrlEnter);
}

bool TSendKey::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != input_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Emitted before the Enter test, so it also comes for the key press that sends.
    emit KeyPressed();
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
    // One comparison serves both choices: if Enter sends, ctrl must be false; if Ctrl+Enter sends,
    // it must be true. Shift is not looked at, so Shift+Enter counts as Enter.
    if (ctrl == CtrlEnterSends()) {
        emit SendRequested();
        // True stops the event here; otherwise the input would also add a line break to the text
        // being sent.
        return true;
    }
    // Ctrl+Enter means nothing to a text edit; the plain key it already takes as a new line.
    if (ctrl) {
        input_->textCursor().insertText(QStringLiteral("\n"));
        return true;
    }
    return false;
}
