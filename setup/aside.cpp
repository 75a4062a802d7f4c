#include "setup/aside.h"

namespace {
// A few at once: the end of one run's clearing up need not hold back the next run's checks.
constexpr int kAsideThreads = 4;
}  // namespace

QThreadPool& AsidePool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(kAsideThreads);
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

void WaitForWorkAside()
{
    AsidePool().waitForDone();
}
