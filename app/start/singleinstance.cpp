#include "app/start/singleinstance.h"

#include "core/base/inifile.h"
#include "core/base/log.h"
#include "core/winmsg/winmsgids.h"

#include <QCryptographicHash>
#include <QLocalSocket>

namespace {
constexpr int kConnectMs = 2000;
constexpr qint64 kMostRequestBytes = 64;
}  // namespace

TSingleInstance::TSingleInstance(std::function<QString()> dataFolder) : dataFolder_(std::move(dataFolder)) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::ServerName(const QString& dataFolder)
{
    const QByteArray hash = QCryptographicHash::hash(dataFolder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("tesvoffice-") + QString::fromLatin1(hash.left(24));
}

bool TSingleInstance::CheckSingleInstance(const QString& argument)
{
    if (argument.startsWith(QLatin1String("--")))
        return true;
    const QString folder = dataFolder_();
    lock_ = std::make_unique<QLockFile>(folder + "instance.lock");
    // A lock is stale only when the process that took it is gone; a live holder keeps it.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        HandOver(folder, argument);
        return true;
    }
    const QString name = ServerName(folder);
    // Holding the lock means no instance of this folder listens: a socket left by a crash goes.
    QLocalServer::removeServer(name);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &TSingleInstance::OnConnection);
    if (!server_->listen(name))
        WriteLog(QStringLiteral("single instance: cannot listen on %1: %2").arg(name, server_->errorString()));
    return false;
}

bool TSingleInstance::HandOver(const QString& folder, const QString& argument)
{
    QLocalSocket socket;
    socket.connectToServer(ServerName(folder));
    if (!socket.waitForConnected(kConnectMs))
        return false;  // the running instance is starting or ending: this start is lost
    TIniFile(folder + "config.ini").WriteString("SETTINGS", "OPENFILEPATH", argument);
    socket.write("activate\n");
    socket.waitForBytesWritten(kConnectMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectMs);
    return true;
}

void TSingleInstance::OnConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(kMostRequestBytes).trimmed();
                if (line == "activate")
                    Request(winmsg::startwnd::WM_INSTANCE_ACTIVATE);
                else if (line == "quit")
                    Request(winmsg::startwnd::WM_INSTANCE_QUIT);
            }
            if (socket->bytesAvailable() > kMostRequestBytes)
                socket->abort();
        });
    }
}

void TSingleInstance::Request(int msg)
{
    if (window_ != 0 && PostWinMessage(window_, msg))
        return;
    (msg == winmsg::startwnd::WM_INSTANCE_QUIT ? heldQuit_ : heldActivate_) = true;
}

void TSingleInstance::SetStartWindow(WinId window)
{
    window_ = window;
    if (std::exchange(heldActivate_, false))
        Request(winmsg::startwnd::WM_INSTANCE_ACTIVATE);
    if (std::exchange(heldQuit_, false))
        Request(winmsg::startwnd::WM_INSTANCE_QUIT);
}

void TSingleInstance::Release()
{
    if (server_)
        server_->close();
    server_.reset();
    if (lock_)
        lock_->unlock();
    lock_.reset();
}
