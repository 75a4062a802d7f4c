#pragma once
#include <QAccessible>
#include <QAccessibleInterface>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace testsupport {

// What a screen reader would stumble on in `window`'s accessible tree: a control that takes the
// focus with no name, with no role, or as a filler (a frame that is no control), each as
// "role 'name' (class objectName)". Hidden parts are left out, as a reader leaves them.
inline QStringList UnnamedControls(QWidget* window)
{
    QStringList faults;
    const auto describe = [](QAccessibleInterface* node, const QString& why) {
        QString what;
        if (QObject* o = node->object())
            what = QString::fromLatin1(o->metaObject()->className()) + u' ' + o->objectName();
        return QStringLiteral("%1: role %2 '%3' (%4)")
            .arg(why)
            .arg(int(node->role()))
            .arg(node->text(QAccessible::Name), what.trimmed());
    };
    const std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        if (!node || !node->isValid() || depth > 64)
            return;
        const QAccessible::State state = node->state();
        if (state.invisible)
            return;
        if (state.focusable) {
            if (node->text(QAccessible::Name).trimmed().isEmpty())
                faults << describe(node, QStringLiteral("no name"));
            if (node->role() == QAccessible::NoRole)
                faults << describe(node, QStringLiteral("no role"));
            if (node->role() == QAccessible::Client && depth > 0)
                faults << describe(node, QStringLiteral("a filler takes the focus"));
        }
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    if (root && root->role() == QAccessible::Client)
        faults << describe(root, QStringLiteral("the window is a filler"));
    walk(root, 0);
    return faults;
}

}  // namespace testsupport
