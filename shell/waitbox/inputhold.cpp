/*
 * Holds back mouse and keyboard input through a filter on the application object, which sees an
 * event before its receiver does. The constructor notes the top-level windows visible at that
 * moment; eventFilter then stores copies of clicks and keys meant for them, swallows some other
 * input, and lets the rest through. Stop removes the filter but keeps the stored events; Release
 * queues them for delivery, while destruction without Release discards them.
 */
#include "shell/waitbox/inputhold.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <memory>

TInputHold::TInputHold()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            windows_.append(w);
    QCoreApplication::instance()->installEventFilter(this);
}

TInputHold::~TInputHold()
{
    Stop();
}

void TInputHold::Stop()
{
    if (!holding_)
        return;
    holding_ = false;
    QCoreApplication::instance()->removeEventFilter(this);
}

void TInputHold::Release()
{
    // The filter must be off before anything is sent, or it would catch the same events again and
    // hold them.
    Stop();
    for (auto& [receiver, event] : held_) {
        if (!receiver)
            continue;
        // A modal dialog the caller opens on the answer keeps them from the windows behind it,
        // as it keeps any click given while it is up.
        QObject* target = receiver.data();
        // The queued call outlives this loop and perhaps the hold itself, so it shares ownership
        // of the event and uses only the static BehindModal.
        const std::shared_ptr<QEvent> input(event.release());
        QMetaObject::invokeMethod(
            target,
            [target, input] {
                if (!BehindModal(target))
                    QCoreApplication::sendEvent(target, input.get());
            },
            Qt::QueuedConnection);
    }
    held_.clear();
}

bool TInputHold::BehindModal(QObject* receiver)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    QWidget* top = nullptr;
    if (auto* widget = qobject_cast<QWidget*>(receiver)) {
        top = widget->window();
    } else if (auto* window = qobject_cast<QWindow*>(receiver)) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window)
                top = w;
    }
    if (!top || top == modal)
        return false;
    if (modal->windowModality() == Qt::ApplicationModal)
        return true;
    // Any other modal dialog is taken to block just its parent's window, so input to unrelated
    // windows still goes through.
    return modal->parentWidget() && modal->parentWidget()->window() == top;
}

bool TInputHold::ToHeldWindow(QObject* watched) const
{
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return windows_.contains(widget->window());
    if (auto* window = qobject_cast<QWindow*>(watched)) {
        for (const QPointer<QWidget>& w : windows_)
            if (w && w->windowHandle() == window)
                return true;
    }
    return false;
}

bool TInputHold::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (!ToHeldWindow(watched))
            return false;
        if (event->type() == QEvent::MouseButtonRelease && doubleClicked_ == watched) {
            doubleClicked_ = nullptr;
            return true;
        }
        held_.emplace_back(watched, event->clone());
        return true;
    // Of press, release, press, double-click, release, the first two stay held: the second press
    // is taken back out here and the last release is swallowed through doubleClicked_.
    case QEvent::MouseButtonDblClick:
        if (!ToHeldWindow(watched))
            return false;
        // The second press comes just before its double-click, the release just after.
        if (!held_.empty() && held_.back().first == watched && held_.back().second->type() == QEvent::MouseButtonPress)
            held_.pop_back();
        doubleClicked_ = watched;
        return true;
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease: return ToHeldWindow(watched);
    default: return false;
    }
}
