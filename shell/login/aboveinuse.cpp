#include "shell/login/aboveinuse.h"

#include "shell/boxes/definfobox.h"
#include "shell/login/turnguard.h"
#include "shell/waitbox/showinfo.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace {
QWidget* WidgetOf(const QWindow* window)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

// A message or a wait box: the user answers it before anything else, and a window that came by
// itself stays under it, with the window the box stands over.
bool IsBox(const QWidget* w)
{
    return qobject_cast<const TfrmDefInfoBox*>(w) || qobject_cast<const TfrmShowInfo*>(w);
}

// The window a box stands over, past boxes over boxes; `w` itself when it is no box or stands
// over nothing.
QWidget* UnderBoxes(QWidget* w)
{
    while (w && IsBox(w) && w->parentWidget())
        w = w->parentWidget()->window();
    return w;
}
}  // namespace

TAboveInUse::TAboveInUse(QWidget* window) : QObject(window), window_(window)
{
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TAboveInUse::FocusWindowChanged);
}

QWidget* TAboveInUse::WindowInUse()
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return UnderBoxes(modal);
    return UnderBoxes(QApplication::activeWindow());
}

void TAboveInUse::Place(QWidget* inUse)
{
    if (inUse)
        Place(inUse->window()->windowHandle());
}

void TAboveInUse::Place(QWindow* owner)
{
    window_->winId();
    QWindow* own = window_->windowHandle();
    if (!owner || !own || owner == own || own->isAncestorOf(owner, QWindow::IncludeTransients)
        || own->transientParent() == owner)
        return;
    own->setTransientParent(owner);
    if (!window_->isVisible())
        return;
    // An X11 window manager reads the owner when the window is mapped: shown again, above its
    // new owner. The activation the showing may bring goes back to the owner until the user
    // turned here.
    if (auto* guard = window_->findChild<TTurnGuard*>(QString(), Qt::FindDirectChildrenOnly))
        guard->OpenOver(WidgetOf(owner));
    window_->hide();
    window_->show();
}

void TAboveInUse::FocusWindowChanged(QWindow* focused)
{
    if (!focused || !window_->isVisible())
        return;
    if (focused->type() != Qt::Window && focused->type() != Qt::Dialog)
        return;
    const QWindow* under = focused->transientParent();
    if (focused->modality() != Qt::NonModal && under && under->modality() != Qt::NonModal)
        return;
    // Followed, the window would stand over the box, its login usable before the box was read:
    // the box said to log in, and would still say so after the login.
    if (const QWidget* widget = WidgetOf(focused); widget && IsBox(widget) && widget->parentWidget())
        return;
    // The window already stands above the focused one and its owners.
    if (focused->isAncestorOf(window_->windowHandle(), QWindow::IncludeTransients))
        return;
    Place(focused);
}
