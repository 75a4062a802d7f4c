#include "shell/login/turnguard.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

TTurnGuard::TTurnGuard(QWidget* window, QWidget* inUse)
    : QObject(window), window_(window), inUse_(inUse), inUseFocus_(inUse ? inUse->focusWidget() : nullptr)
{
    // A window manager gives the focus to a new window that stands above the focused one, whatever
    // it was asked: until the user turns here the window takes none.
    window_->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    qApp->installEventFilter(this);
}

void TTurnGuard::Turn()
{
    if (std::exchange(turned_, true))
        return;
    qApp->removeEventFilter(this);
    // Changed in place: through setWindowFlags the shown window would be made anew, hidden.
    window_->overrideWindowFlags(window_->windowFlags() & ~Qt::WindowDoesNotAcceptFocus);
    if (QWindow* handle = window_->windowHandle())
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
}

void TTurnGuard::OpenOver(QWidget* inUse)
{
    if (turned_)
        return;
    inUse_ = inUse;
    inUseFocus_ = inUse ? inUse->focusWidget() : nullptr;
    shown_ = false;
}

bool TTurnGuard::Inside(QObject* watched) const
{
    if (watched == window_->windowHandle())
        return true;
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && (widget == window_ || window_->isAncestorOf(widget));
}

void TTurnGuard::GiveBackActivation()
{
    if (!inUse_)
        return;
    inUse_->activateWindow();
    if (inUseFocus_)
        inUseFocus_->setFocus(Qt::ActiveWindowFocusReason);
}

void TTurnGuard::PassOn(QEvent* e)
{
    if (!inUseFocus_)
        return;
    if (e->type() == QEvent::InputMethod) {
        const auto* typed = static_cast<QInputMethodEvent*>(e);
        QInputMethodEvent copy(typed->preeditString(), typed->attributes());
        copy.setCommitString(typed->commitString(), typed->replacementStart(), typed->replacementLength());
        QCoreApplication::sendEvent(inUseFocus_, &copy);
        return;
    }
    const auto* key = static_cast<QKeyEvent*>(e);
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(inUseFocus_, &copy);
}

bool TTurnGuard::eventFilter(QObject* watched, QEvent* e)
{
    if (turned_ || !Inside(watched))
        return false;
    switch (e->type()) {
    case QEvent::Expose:
        // Shown on the screen: from now on the user can have seen it and turned to it.
        if (watched == window_->windowHandle() && window_->windowHandle()->isExposed())
            shown_ = true;
        return false;
    case QEvent::WindowActivate:
        if (watched != window_)
            return false;
        if (shown_ || !inUse_)
            Turn();
        else
            GiveBackActivation();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        Turn();
        // The window took no focus when it was clicked: it takes it now (asked of the window
        // itself, as one standing above the active window counts as active with it).
        window_->windowHandle()->requestActivate();
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        // Typed for the window in use before the user turned here; taken at the first receiver
        // inside (the window, before its controls), so each key goes on once.
        PassOn(e);
        return true;
    case QEvent::ShortcutOverride: return true;
    default: return false;
    }
}
