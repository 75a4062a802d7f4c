#include "core/seams/opener.h"

#include <QDesktopServices>
#include <atomic>

namespace {
class SystemOpener final : public IDesktopOpener {
public:
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

SystemOpener g_systemOpener;
std::atomic<IDesktopOpener*> g_opener{&g_systemOpener};
}  // namespace

IDesktopOpener& DesktopOpener()
{
    return *g_opener.load();
}

void SetDesktopOpener(IDesktopOpener* o)
{
    g_opener.store(o ? o : &g_systemOpener);
}
