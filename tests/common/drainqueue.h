#pragma once
#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>

#include <memory>

namespace testsupport {

// Returns once every call queued to `receiver`'s thread before this one has run: a marker posted
// behind them arrives only after they have. A check of what must not have happened goes after it,
// in place of a fixed pause that a loaded machine outlasts without seeing the fault.
inline bool DrainQueued(QObject* receiver = QCoreApplication::instance(), int timeoutMs = 10000)
{
    auto arrived = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        receiver, [arrived] { *arrived = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&] { return *arrived; }, timeoutMs);
}

}  // namespace testsupport
