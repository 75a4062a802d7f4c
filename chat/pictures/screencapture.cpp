/*
 * Takes a picture of the screen in one of two ways, chosen by the Qt platform name. Where reading
 * is allowed, the primary screen is grabbed directly. On Wayland the portal is asked over D-Bus:
 * the call itself returns only a request handle, and the picture's address follows in a Response
 * signal, for which PortalScreenshot() waits in a local event loop.
 */
#include "chat/pictures/screencapture.h"

#include "core/base/log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QUuid>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
// The user may take as long as they like in the portal's window, but not for ever.
constexpr int kPortalWaitMs = 5 * 60 * 1000;

// Receives the portal request's Response signal.
class PortalResponse final : public QObject {
    Q_OBJECT
public:
    QEventLoop loop;
    QImage image;

public slots:
    void Response(uint code, const QVariantMap& results)
    {
        // Code 0 means success. With any other code the image stays null, which the caller reads
        // as no picture.
        if (code == 0) {
            const QUrl uri(results.value(QStringLiteral("uri")).toString());
            if (uri.isLocalFile())
                image = QImage(uri.toLocalFile());
            if (image.isNull())
                WriteLog(QStringLiteral("portal screenshot unreadable: %1").arg(uri.toString()));
        }
        // Ends the wait whatever the outcome, or a cancelled request would hold the caller until
        // the timeout.
        loop.quit();
    }
};

}  // namespace

QImage GrabPrimaryScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || ScreenNeedsPortal())
        return {};
    return screen->grabWindow(0).toImage();
}

bool ScreenNeedsPortal()
{
    // A prefix test, so variants such as "wayland-egl" match as well.
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

QImage PortalScreenshot()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return {};
    // The request's object path is known before the call, so its answer cannot be missed.
    const QString token = QStringLiteral("tesv") + QUuid::createUuid().toString(QUuid::Id128);
    // The portal builds the request path from the caller's bus name without its colon and with
    // dots replaced: ":1.42" becomes "1_42".
    QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    PortalResponse response;
    bus.connect(kPortalService, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), &response, SLOT(Response(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
    // The portal uses handle_token as the last part of the request path, so it must be the same
    // token as in requestPath.
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("interactive"), true}};
    const QDBusReply<QDBusObjectPath> reply = bus.call(call);
    if (!reply.isValid()) {
        WriteLog(QStringLiteral("portal screenshot refused: %1").arg(reply.error().message()));
        return {};
    }
    // If no answer comes within 300000 ms the loop ends with a null image. The loop is the timer's
    // receiver, so a timer still pending when this function returns has no effect.
    QTimer::singleShot(kPortalWaitMs, &response.loop, &QEventLoop::quit);
    response.loop.exec();
    bus.disconnect(kPortalService, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                   QStringLiteral("Response"), &response, SLOT(Response(uint, QVariantMap)));
    return response.image;
}

#include "screencapture.moc"
