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
    // Runs xdg-open and waits for its exit status without blocking: QDesktopServices starts
    // it detached and so reports success even when no program takes the link. `failed` runs
    // only when xdg-open found no program for it.
    void OpenUrlOrReport(const QUrl& url, std::function<void()> failed) override;
    // Asks the session bus's file manager; when there is none, opens the folder.
    bool ShowInFolder(const QString& path) override;
    // The file manager when one answers on the session bus, else the folder through xdg-open,
    // whose exit status tells whether anything opened it.
    void ShowInFolderOrReport(const QString& path, std::function<void()> failed) override;
};

// Starts `program` (xdg-open) with `arguments` and returns at once; `failed` runs later on the
// calling thread when it cannot start or says it found no program to open what it was given.
// Any other failure is logged only: the program it found may have opened the file and failed
// afterwards. A program still running when this one ends is left running.
void RunDesktopProgram(const QString& program, const QStringList& arguments, std::function<void()> failed);

// Asks org.freedesktop.FileManager1 on `bus` to show the file at `path` selected. Returns at
// once; when the bus is not connected, nobody answers the name or the call fails, `fallback`
// runs later on the calling thread (or at once without a connection).
void AskFileManagerToShow(const QDBusConnection& bus, const QString& path, std::function<void()> fallback);
