#include "tests/chat/tabordercalls.h"

#include <QWidget>

#include <dlfcn.h>

#include <atomic>

namespace {

std::atomic<int> g_tabOrderCalls{0};

}  // namespace

namespace testsupport {

int TabOrderCalls()
{
    return g_tabOrderCalls.load();
}

}  // namespace testsupport

// The program's libraries are linked into the test program, so their calls come here first;
// each is counted and handed on to Qt's own.
void QWidget::setTabOrder(QWidget* first, QWidget* second)
{
    using Link = void (*)(QWidget*, QWidget*);
    static const Link qtOwn = reinterpret_cast<Link>(dlsym(RTLD_NEXT, "_ZN7QWidget11setTabOrderEPS_S0_"));
    ++g_tabOrderCalls;
    qtOwn(first, second);
}
