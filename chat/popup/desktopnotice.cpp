/*
 * Shows a notice through the desktop's notification service and runs a callback when the user
 * chooses it. SetMessage() only stores the text and kind; ShowPopup() sends them. The D-Bus
 * service remembers the id of its last notice, both to replace that notice and to recognise its
 * action signal.
 */
#include "chat/popup/desktopnotice.h"

#include "core/base/log.h"
#include "core/text/restext.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");

class DBusNoticeService final : public QObject, public INoticeService {
    Q_OBJECT
public:
    DBusNoticeService()
    {
        QDBusConnection::sessionBus().connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                                              SLOT(ActionInvoked(uint, QString)));
    }

    void Notify(const QString& title, const QString& text, std::function<void()> activated) override
    {
        activated_ = std::move(activated);
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        // The second argument is the id to replace: 0 at first, which asks for a new notice, then
        // the id last returned. Actions are listed as key and label pairs, and -1 leaves the
        // display time to the desktop.
        call << QStringLiteral("tesvoffice") << shown_ << QStringLiteral("tesvoffice") << title << text
             << QStringList{kDefaultAction, text} << QVariantMap() << -1;
        // Sent asynchronously so a slow notification service does not block the caller; shown_
        // changes only once a valid reply arrives.
        auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            const QDBusPendingReply<uint> reply = *w;
            if (reply.isError())
                WriteLog(QStringLiteral("desktop notice not shown: %1").arg(reply.error().message()));
            else
                shown_ = reply.value();
            w->deleteLater();
        });
    }

public slots:
    void ActionInvoked(uint id, const QString& action)
    {
        // The signal can also report other programs' notices, so the id must match. The test for 0
        // keeps anything from matching before a notice was shown.
        if (id == shown_ && shown_ != 0 && action == kDefaultAction && activated_)
            activated_();
    }

private:
    uint shown_ = 0;
    std::function<void()> activated_;
};

}  // namespace

TDesktopNotice::TDesktopNotice(std::unique_ptr<INoticeService> service) : service_(std::move(service))
{}

void TDesktopNotice::SetMessage(const QString& text, int kind)
{
    text_ = text;
    kind_ = kind;
}

void TDesktopNotice::ShowPopup()
{
    // The kind is copied now, so a later SetMessage() does not change what this notice reports,
    // whereas OnClick is looked up at the time of the click.
    service_->Notify(LoadResText(669), text_, [this, kind = kind_] {
        if (OnClick)
            OnClick(kind);
    });
}

std::unique_ptr<INoticeService> MakeDBusNoticeService()
{
    return std::make_unique<DBusNoticeService>();
}

#include "desktopnotice.moc"
