#include "tests/app/windowfit.h"

#include "shell/base/baseform.h"
#include "tests/common/screenshot.h"
#include "tests/common/testsupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QScreen>
#include <QScrollArea>

#include <optional>

namespace windowfit {

namespace {

// The part of the screen in which `button` may show once the user has brought it into view: the
// window's frame on the screen, narrowed by every scroll area round the button, each scrolled
// to it first (the innermost first), as a user scrolls or tabs to it. nullopt for a button in
// the rows of a list view: where those show is the list's business, not the window's.
std::optional<QRect> RoomOnScreen(QAbstractButton* button, const QRect& frame)
{
    QList<QScrollArea*> areas;
    for (QWidget* p = button->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        auto* scroll = qobject_cast<QAbstractScrollArea*>(p);
        if (!scroll || !scroll->viewport()->isAncestorOf(button))
            continue;
        auto* area = qobject_cast<QScrollArea*>(scroll);
        if (!area)
            return std::nullopt;
        area->ensureWidgetVisible(button, 0, 0);
        areas.append(area);
    }
    QCoreApplication::processEvents();
    QRect room = frame;
    for (QScrollArea* area : areas)
        room &= QRect(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
    return room;
}

}  // namespace

QString Describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect ClippedOnScreen(const QWidget* w)
{
    QRect shown(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
        shown &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
    return shown;
}

void ExpectFits(QWidget& window, toplevel::Room room, const QString& shot)
{
    QScreen* screen = window.screen();
    const QRect allowed = room == toplevel::Room::WholeScreen ? screen->geometry() : screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(allowed.contains(frame)) << "the window at " << Describe(frame).toStdString() << " on "
                                         << Describe(allowed).toStdString();
    // As it opens, before any scrolling below: its default button is in view whole, so that the
    // dialog can be finished without looking for it.
    testsupport::Screenshot(window, shot);
    if (auto* form = qobject_cast<TBaseForm*>(&window);
        form && form->DefaultButton() && form->DefaultButton()->isVisibleTo(form)) {
        QAbstractButton* button = form->DefaultButton();
        const QRect whole(button->mapToGlobal(QPoint(0, 0)), button->size());
        const QRect seen = ClippedOnScreen(button);
        EXPECT_TRUE(seen == whole && allowed.contains(seen))
            << QStringLiteral("default button %1 '%2' at %3 shows %4 when the window opens")
                   .arg(button->objectName(), button->accessibleName(), Describe(whole), Describe(seen))
                   .toStdString();
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->window() != &window)
            continue;
        const std::optional<QRect> shown = RoomOnScreen(button, frame & allowed);
        if (!shown)
            continue;
        // The part of the button its own frame shows (a palette's first entry tucks its top
        // line under the palette's edge at any size): what the screen and the window's size
        // leave of that part is what counts here.
        const QRect drawn = button->geometry() & button->parentWidget()->rect();
        const QRect placed(button->parentWidget()->mapToGlobal(drawn.topLeft()), drawn.size());
        EXPECT_TRUE(shown->contains(placed))
            << QStringLiteral("%1 %2 '%3' at %4, shown in %5")
                   .arg(QString::fromLatin1(button->metaObject()->className()), button->objectName(),
                        button->accessibleName(), Describe(placed), Describe(*shown))
                   .toStdString();
    }
}

}  // namespace windowfit
