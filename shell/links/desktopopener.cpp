/*
 * Opens links and shows files in their folder by way of the desktop's own services. Showing a file
 * first asks the file manager over D-Bus and falls back to opening the folder; the reporting
 * variants go through xdg-open, whose exit status decides whether the caller's failure callback
 * runs. Both the process and the D-Bus call finish through signals, so the calling thread needs a
 * running event loop.
 */
#include "shell/links/desktopopener.h"

#include "core/base/log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace {

// A file manager that has not answered by then counts as failed, and the fallback runs.
constexpr int kCallTimeoutMs = 5000;
// xdg-open's exit status when it found no program for what it was given. It waits for the
// program it found and ends with another status when that program fails, which may be long
// after the file opened (a viewer that was closed by force).
constexpr int kNoProgramFound = 3;

}  // namespace

bool TDesktopOpener::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void TDesktopOpener::OpenUrlOrReport(const QUrl& url, std::function<void()> failed)
{
    RunDesktopProgram(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)}, std::move(failed));
}

bool TDesktopOpener::ShowInFolder(const QString& path)
{
    // The true returned below says only that the request was made. The fallback can run seconds
    // later and uses this object, which must still exist then.
    AskFileManagerToShow(QDBusConnection::sessionBus(), path, [this, path] { IDesktopOpener::ShowInFolder(path); });
    return true;
}

void TDesktopOpener::ShowInFolderOrReport(const QString& path, std::function<void()> failed)
{
    AskFileManagerToShow(QDBusConnection::sessionBus(), path, [this, path, failed = std::move(failed)] {
        // For /home/u/a.pdf this opens /home/u.
        OpenUrlOrReport(QUrl::fromLocalFile(QFileInfo(path).absolutePath()), failed);
    });
}

void RunDesktopProgram(const QString& program, const QStringList& arguments, std::function<void()> failed)
{
    // No parent: the application's end must not kill a mail program that xdg-open waits for.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto report = [process, failed = std::move(failed)](const QString& why) {
        WriteLog(QStringLiteral("%1: %2").arg(process->program(), why));
        if (failed)
            failed();
    };
    QObject::connect(process, &QProcess::finished, process, [process, report](int code, QProcess::ExitStatus status) {
        // Status 3 reports to the caller, while a status such as 4 or a crash is only logged.
        if (status == QProcess::NormalExit && code == kNoProgramFound)
            report(QStringLiteral("found no program"));
        else if (status != QProcess::NormalExit || code != 0)
            WriteLog(QStringLiteral("%1: ended with %2").arg(process->program()).arg(code));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, report](QProcess::ProcessError error) {
        // Other errors do not end the process's handling here: after a crash, finished still comes
        // and does the logging and deletion. A failed start never emits finished, so this handler
        // must report and delete by itself.
        if (error != QProcess::FailedToStart)
            return;
        report(process->errorString());
        process->deleteLater();
    });
    process->start();
}

void AskFileManagerToShow(const QDBusConnection& bus, const QString& path, std::function<void()> fallback)
{
    if (!bus.isConnected()) {
        fallback();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // The application owns the watcher until the answer arrives, so one still waiting at exit is
    // deleted with it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback = std::move(fallback)](QDBusPendingCallWatcher* w) {
                         if (w->isError()) {
                             WriteLog(QStringLiteral("file manager: ") + w->error().message());
                             fallback();
                         }
                         w->deleteLater();
                     });
}
