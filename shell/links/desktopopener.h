#pragma once
#include "core/seams/opener.h"

#include <functional>

class QDBusConnection;

// The program's desktop opener: links and folders through the desktop's default handlers, and
// "show in folder" through the file manager's D-Bus interface, so no command line is built
// from a path.
class TDesktopOpener final : public IDesktopOpener {
public:
    bool OpenUrl(const QUrl& url) override;
    // Asks the session bus's file manager; when there is none, opens the folder.
    bool ShowInFolder(const QString& path) override;
};

// Asks org.freedesktop.FileManager1 on `bus` to show the file at `path` selected. Returns at
// once; when the bus is not connected, nobody answers the name or the call fails, `fallback`
// runs later on the calling thread (or at once without a connection).
void AskFileManagerToShow(const QDBusConnection& bus, const QString& path, std::function<void()> fallback);
