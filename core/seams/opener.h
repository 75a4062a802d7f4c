#pragma once
#include <QUrl>

// Hands links and files to the desktop. The program uses QDesktopServices; tests record.
class IDesktopOpener {
public:
    virtual ~IDesktopOpener() = default;
    virtual bool OpenUrl(const QUrl& url) = 0;
};

IDesktopOpener& DesktopOpener();
// Installs `o` (not owned) or, with nullptr, the QDesktopServices one.
void SetDesktopOpener(IDesktopOpener* o);
