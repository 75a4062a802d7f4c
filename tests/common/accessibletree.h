#pragma once
#include <QAccessible>
#include <QAccessibleInterface>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace testsupport {

// One thing a screen reader stumbles on: why, the node's role, its class and object name, and
// the whole as a line "why: role N 'name' (class objectName)".
struct AccessibleFault {
    QString why;
    QAccessible::Role role = QAccessible::NoRole;
    QString control;
    QString text;
};

inline AccessibleFault DescribeAccessible(QAccessibleInterface* node, const QString& why)
{
    QString what;
    if (QObject* o = node->object())
        what = (QString::fromLatin1(o->metaObject()->className()) + u' ' + o->objectName()).trimmed();
    return {why, node->role(), what,
            QStringLiteral("%1: role %2 '%3' (%4)")
                .arg(why)
                .arg(int(node->role()))
                .arg(node->text(QAccessible::Name), what)};
}

// What a screen reader would stumble on in `window`, a window of the program: the window
// announced as a filler, a control that takes the focus with no name, with no role, or as a
// filler (a frame that is no control), and a box without a title. Hidden parts are left out, as
// a reader leaves them. A list's rows are read as far as the first few hundred: the rest are made
// by the same delegate.
inline QList<AccessibleFault> WindowFaults(QWidget* window)
{
    constexpr int kChildrenRead = 300;
    QList<AccessibleFault> faults;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    if (root && root->role() == QAccessible::Client)
        faults << DescribeAccessible(root, QStringLiteral("the window is a filler"));
    const std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        if (!node || !node->isValid() || depth > 64)
            return;
        const QAccessible::State state = node->state();
        if (state.invisible)
            return;
        if (node->role() == QAccessible::Dialog && node->text(QAccessible::Name).trimmed().isEmpty())
            faults << DescribeAccessible(node, QStringLiteral("a box without a title"));
        if (state.focusable) {
            if (node->text(QAccessible::Name).trimmed().isEmpty())
                faults << DescribeAccessible(node, QStringLiteral("no name"));
            if (node->role() == QAccessible::NoRole)
                faults << DescribeAccessible(node, QStringLiteral("no role"));
            if (node->role() == QAccessible::Client && depth > 0)
                faults << DescribeAccessible(node, QStringLiteral("a filler takes the focus"));
        }
        const int children = std::min(node->childCount(), kChildrenRead);
        for (int i = 0; i < children; ++i)
            walk(node->child(i), depth + 1);
    };
    walk(root, 0);
    return faults;
}

// WindowFaults as lines, for a test's message.
inline QStringList UnnamedControls(QWidget* window)
{
    QStringList lines;
    for (const AccessibleFault& fault : WindowFaults(window))
        lines << fault.text;
    return lines;
}

}  // namespace testsupport
