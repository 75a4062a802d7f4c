#include "app/start/singleinstance.h"

#include "core/base/log.h"
#include "core/data/settings.h"
#include "core/winmsg/winmsgids.h"

#include <QCryptographicHash>

namespace {
constexpr int kConnectMs = 2000;
constexpr int kMostRequestBytes = 64;
}  // namespace

TSingleInstance::TSingleInstance(std::function<QString()> dataFolder) : dataFolder_(std::move(dataFolder))
{}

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
    lock_ = std::make_unique<TInstanceLock>(folder + "instance.lock");
    if (!lock_->TryLock()) {
        // A folder that cannot be written holds no instance to hand over to: the start goes on
        // and its data-folder check says why it cannot run.
        const bool noFolder = lock_->OpenFailed();
        lock_.reset();
        if (noFolder)
            return false;
        HandOver(folder, argument);
        return true;
    }
    // Holding the lock means no instance of this folder listens: a socket left by a crash goes.
    const QString path = LocalSocketPath(ServerName(folder));
    server_ = std::make_unique<TLocalListener>([this](const QByteArray& line) { OnLine(line); }, kMostRequestBytes);
    if (!server_->Listen(path))
        WriteLog(QStringLiteral("single instance: cannot listen on %1: %2").arg(path, server_->Error()));
    return false;
}

bool TSingleInstance::HandOver(const QString& folder, const QString& argument)
{
    TLocalClient socket;
    if (!socket.Connect(LocalSocketPath(ServerName(folder)), kConnectMs))
        return false;  // the running instance is starting or ending: this start is lost
    TSettings(TSettings::FileIn(folder)).SetOpenFilePath(argument);
    return socket.Send("activate\n", kConnectMs);
}

void TSingleInstance::OnLine(const QByteArray& line)
{
    if (line == "activate")
        Request(winmsg::startwnd::WM_INSTANCE_ACTIVATE);
    else if (line == "quit")
        Request(winmsg::startwnd::WM_INSTANCE_QUIT);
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
    server_.reset();
    lock_.reset();
}
