#include "tests/common/windowclasses.h"

#include "tests/common/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

bool IsQtClass(const QWidget* w)
{
    return w->metaObject()->className()[0] == 'Q';
}

// The class a user meets as a window, or "" for a widget a test shows alone. A widget without a
// parent is a window by Qt's own rule, which is how tests show a frame or a control on its own;
// it counts only when its code made it a window kind of its own (a dialog, a main window, a tool
// or popup window). A widget with a parent is a window only because its code made it one. Qt's
// own classes count only as a plain dialog or main window made over one of the program's
// windows: menus, tool tips and a combo box's list are parts of their controls.
QString WindowClass(const QWidget* w)
{
    if (!w->isWindow() || w->property(WindowClassRecord::kStandIn).toBool())
        return {};
    // The base of every dialog, which its own tests show bare; the program shows only its kinds.
    if (qstrcmp(w->metaObject()->className(), "TBaseForm") == 0)
        return {};
    const bool dialogOrMain = qobject_cast<const QDialog*>(w) || qobject_cast<const QMainWindow*>(w);
    const Qt::WindowType type = w->windowType();
    const bool ownKind = dialogOrMain || (type != Qt::Window && type != Qt::Widget);
    const QWidget* owner = w->parentWidget();
    if (IsQtClass(w)) {
        const QString name = QString::fromLatin1(w->metaObject()->className());
        const bool plain = name == QLatin1String("QDialog") || name == QLatin1String("QMainWindow");
        if (!plain || !owner || IsQtClass(owner->window()))
            return {};
        return QStringLiteral("%1 over %2").arg(name, QString::fromLatin1(owner->window()->metaObject()->className()));
    }
    if (!owner && !ownKind)
        return {};
    return QString::fromLatin1(w->metaObject()->className());
}

}  // namespace

WindowClassRecord::WindowClassRecord() : listed_(Listed())
{}

namespace {

// The file's classes; those with a reason after " | " when `elsewhereOnly`.
QSet<QString> ReadList(bool elsewhereOnly)
{
    QSet<QString> listed;
    QFile list(SourcePath(QStringLiteral("tests/common/windowclasses.txt")));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return listed;
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const bool elsewhere = line.contains(QLatin1String(" | "));
        if (!elsewhereOnly || elsewhere)
            listed.insert(line.section(QLatin1String(" | "), 0, 0).trimmed());
    }
    return listed;
}

}  // namespace

QSet<QString> WindowClassRecord::Listed()
{
    return ReadList(false);
}

QSet<QString> WindowClassRecord::WalkedElsewhere()
{
    return ReadList(true);
}

void WindowClassRecord::Install()
{
    static auto* const record = new WindowClassRecord;
    qApp->installEventFilter(record);
}

bool WindowClassRecord::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    const QString name = WindowClass(static_cast<QWidget*>(watched));
    if (name.isEmpty() || listed_.contains(name) || reported_.contains(name))
        return false;
    reported_.insert(name);
    ADD_FAILURE() << name.toStdString()
                  << " became a window: list it in tests/common/windowclasses.txt and in the walk over every window "
                     "(tests/app/toplevelwindows.cpp), or give it a parent window if it is part of one";
    return false;
}

}  // namespace testsupport
