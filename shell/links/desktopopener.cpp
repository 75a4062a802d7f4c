#include "shell/links/desktopopener.h"

#include "core/base/log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>

namespace {

constexpr int kCallTimeoutMs = 5000;

}  // namespace

bool TDesktopOpener::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool TDesktopOpener::ShowInFolder(const QString& path)
{
    AskFileManagerToShow(QDBusConnection::sessionBus(), path, [this, path] { IDesktopOpener::ShowInFolder(path); });
    return true;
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
