#include "shell/base/windowrole.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QWidget>

namespace {

QAccessibleInterface* WindowRole(const QString& className, QObject* object)
{
    // Asked for each class of the object from the most derived one up; only the program's own
    // classes are answered, so Qt's classes keep their interfaces.
    if (className.startsWith(u'Q') || !object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (!widget->isWindow() || qobject_cast<QDialog*>(widget))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void InstallWindowRoles()
{
    static const bool installed = [] {
        QAccessible::installFactory(WindowRole);
        return true;
    }();
    (void)installed;
}
