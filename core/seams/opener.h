#pragma once
#include <QString>
#include <QUrl>

#include <functional>

// Hands links and files to the desktop. The program uses QDesktopServices; tests record.
class IDesktopOpener {
public:
    virtual ~IDesktopOpener() = default;
    virtual bool OpenUrl(const QUrl& url) = 0;
    // Opens `url` for a caller that has something to tell the user when nothing on this
    // desktop can open it: `failed` then runs on the calling thread, possibly later, once the
    // desktop's answer is known; not when a program took it and failed afterwards. Here: when
    // OpenUrl reports false.
    virtual void OpenUrlOrReport(const QUrl& url, std::function<void()> failed);
    // A link whose text must reach the browser exactly as written, which a QUrl would
    // rewrite (a page that reads "%uXXXX" escapes). The program starts xdg-open with the text
    // as its one argument, no shell between; only callers that built the text themselves and
    // checked its address use this.
    virtual bool OpenLinkText(const QString& text);
    // Shows the file at `path` in the file browser. Here: opens the folder that holds it; the
    // program asks the desktop's file manager to select the file.
    virtual bool ShowInFolder(const QString& path);
    // ShowInFolder for a caller with something to tell the user when nothing on this desktop
    // shows the folder: `failed` then runs on the calling thread, possibly later. Here: when
    // ShowInFolder reports false.
    virtual void ShowInFolderOrReport(const QString& path, std::function<void()> failed);
};

IDesktopOpener& DesktopOpener();
// Installs `o` (not owned) or, with nullptr, the QDesktopServices one.
void SetDesktopOpener(IDesktopOpener* o);
