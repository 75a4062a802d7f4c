#include "shell/base/lastinput.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace {

class TInputWatch final : public QObject {
public:
    explicit TInputWatch(QObject* app) : QObject(app) { app->installEventFilter(this); }

    bool lastWasKey = false;
    // The widget the mouse last pressed, and whether a steering key came after it.
    QPointer<QWidget> pressed;
    bool steeredSincePress = true;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            Set(true);
            if (IsSteeringKey(static_cast<QKeyEvent*>(e)->key()))
                steeredSincePress = true;
            break;
        case QEvent::ShortcutOverride: Set(true); break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            Set(false);
            // A press a widget leaves passes on to its parents: the first one is where it was.
            if (obj->isWidgetType()
                && !(e == lastPress_ && pressed && static_cast<QWidget*>(obj)->isAncestorOf(pressed))) {
                lastPress_ = e;
                pressed = static_cast<QWidget*>(obj);
                steeredSincePress = false;
            }
            break;
        default: break;
        }
        return QObject::eventFilter(obj, e);
    }

private:
    static bool IsSteeringKey(int key)
    {
        switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End: return true;
        default: return false;
        }
    }

    // Compared only, never read: with `pressed`, it tells a press passed on to a parent from a new
    // one (a new event may take the address of one gone).
    const QEvent* lastPress_ = nullptr;

    // The focused control draws its mark again: a press of the mouse takes it away, a key
    // brings it back.
    void Set(bool key)
    {
        if (key == lastWasKey)
            return;
        lastWasKey = key;
        if (QWidget* focused = QApplication::focusWidget())
            focused->update();
    }
};

TInputWatch* InputWatch()
{
    static QPointer<TInputWatch> watch;
    if (!watch && QCoreApplication::instance())
        watch = new TInputWatch(QCoreApplication::instance());
    return watch;
}

// On from the application's start, before the user's first press.
void StartInputWatch()
{
    InputWatch();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartInputWatch)

bool LastInputWasKey()
{
    const TInputWatch* watch = InputWatch();
    return watch && watch->lastWasKey;
}

bool KeyboardSteeredSincePressIn(const QWidget* area)
{
    const TInputWatch* watch = InputWatch();
    if (!watch || watch->steeredSincePress || !watch->pressed || !area)
        return true;
    return watch->pressed != area && !area->isAncestorOf(watch->pressed);
}
