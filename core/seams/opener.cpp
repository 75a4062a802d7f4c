/*
 * Holds the process-wide desktop opener and the interface's default behaviour, in which showing a
 * folder goes through OpenUrl, so an implementation that overrides only OpenUrl receives those
 * calls too.
 */
#include "core/seams/opener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <atomic>

namespace {
class SystemOpener final : public IDesktopOpener {
public:
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

SystemOpener g_systemOpener;
std::atomic<IDesktopOpener*> g_opener{&g_systemOpener};
}  // namespace

void IDesktopOpener::OpenUrlOrReport(const QUrl& url, std::function<void()> failed)
{
    // An empty callback is skipped, since calling an empty std::function throws.
    if (!OpenUrl(url) && failed)
        failed();
}

bool IDesktopOpener::OpenLinkText(const QString& text)
{
    // True means only that the process started, not that a browser opened the link.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {text});
}

bool IDesktopOpener::ShowInFolder(const QString& path)
{
    // For /a/b.txt this opens /a.
    return OpenUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void IDesktopOpener::ShowInFolderOrReport(const QString& path, std::function<void()> failed)
{
    if (!ShowInFolder(path) && failed)
        failed();
}

IDesktopOpener& DesktopOpener()
{
    return *g_opener.load();
}

void SetDesktopOpener(IDesktopOpener* o)
{
    g_opener.store(o ? o : &g_systemOpener);
}
