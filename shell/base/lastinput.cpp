#include "shell/base/lastinput.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace {

class TInputWatch final : public QObject {
public:
    explicit TInputWatch(QObject* app) : QObject(app) { app->installEventFilter(this); }

    bool lastWasKey = false;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride: Set(true); break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress: Set(false); break;
        default: break;
        }
        return QObject::eventFilter(obj, e);
    }

private:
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
