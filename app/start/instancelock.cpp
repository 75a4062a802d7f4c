#include "app/start/instancelock.h"

#include "core/base/log.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {
QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
}  // namespace

TInstanceLock::TInstanceLock(QString path) : path_(std::move(path))
{}

TInstanceLock::~TInstanceLock()
{
    Unlock();
}

bool TInstanceLock::TryLock()
{
    if (fd_ >= 0)
        return true;
    // The file stays when the lock goes: removing it could let one process lock the removed
    // file while another locks a new one of the same name.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    openFailed_ = fd < 0;
    if (fd < 0) {
        WriteLog(QStringLiteral("cannot open %1: %2").arg(path_, SystemError(errno)));
        return false;
    }
    // flock, not fcntl: its lock belongs to this opening of the file, so a second opening in
    // the same process is refused as well.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            WriteLog(QStringLiteral("cannot lock %1: %2").arg(path_, SystemError(errno)));
        ::close(fd);
        return false;
    }
    fd_ = fd;
    // Written over what an earlier holder left, then cut to its length: emptying the file first
    // would free its block, which a file system that discards freed blocks does while we wait.
    const std::string pid = std::to_string(::getpid()) + '\n';
    if (::pwrite(fd_, pid.data(), pid.size(), 0) != ssize_t(pid.size()) || ::ftruncate(fd_, off_t(pid.size())) != 0)
        WriteLog(QStringLiteral("cannot write the process id to %1: %2").arg(path_, SystemError(errno)));
    return true;
}

void TInstanceLock::Unlock()
{
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
}
