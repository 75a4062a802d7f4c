#include "tests/common/windowaudit.h"

#include "tests/common/accessibletree.h"
#include "tests/common/testsupport.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMetaObject>

#include <utility>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

const QString kWindowIsAFiller = QStringLiteral("the window is a filler");

// A fault as the list of those still to mend names it, the same in every language.
QString FaultLine(const QWidget* window, const AccessibleFault& fault)
{
    return QStringLiteral("%1 | %2 | %3 | %4")
        .arg(QString::fromLatin1(window->metaObject()->className()), fault.why)
        .arg(int(fault.role))
        .arg(fault.control)
        .trimmed();
}

}  // namespace

WindowAudit::WindowAudit()
{
    QFile list(SourcePath(QStringLiteral("tests/common/unnamedcontrols.txt")));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            known_.insert(line);
    }
}

void WindowAudit::Install()
{
    static auto* const audit = new WindowAudit;
    qApp->installEventFilter(audit);
}

bool WindowAudit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (!shown_.contains(window))
        shown_.append(window);
    if (!readQueued_) {
        readQueued_ = true;
        QMetaObject::invokeMethod(this, &WindowAudit::ReadShownWindows, Qt::QueuedConnection);
    }
    return false;
}

void WindowAudit::ReadShownWindows()
{
    readQueued_ = false;
    const QList<QPointer<QWidget>> shown = std::exchange(shown_, {});
    for (const QPointer<QWidget>& window : shown) {
        if (!window || !window->isVisible())
            continue;
        // A host a test made from Qt's own classes, or one control shown alone, is no window of
        // the program: the window that holds the control in the program names it.
        if (window->metaObject()->className()[0] == 'Q' || window->focusPolicy() != Qt::NoFocus)
            continue;
        for (const AccessibleFault& fault : WindowFaults(window)) {
            // The program announces its windows as windows once a window installed that
            // (shell/base/windowrole.h); a frame a test shows alone may come before any did.
            if (fault.why == kWindowIsAFiller)
                continue;
            const QString line = FaultLine(window, fault);
            if (known_.contains(line) || reported_.contains(line))
                continue;
            reported_.insert(line);
            ADD_FAILURE() << "A screen reader stumbles in " << window->metaObject()->className() << " '"
                          << window->windowTitle().toStdString() << "': " << fault.text.toStdString()
                          << "\n  (line: " << line.toStdString() << ")";
        }
    }
}

}  // namespace testsupport
