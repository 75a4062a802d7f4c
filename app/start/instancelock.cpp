#include "app/start/instancelock.h"

#include "core/base/log.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
    // A holder removes the file before it lets go, so the file this start opened may be gone
    // by the time its lock is granted: that lock guards nothing, and the start tries again on
    // the file that is there now. Each round needs a holder to end in between; a few suffice.
    for (int round = 0; round < 8; ++round) {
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
        if (!IsTheNamedFile(fd)) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        // Written over what an earlier holder left, then cut to its length: emptying the file
        // first would free its block, which a file system that discards freed blocks does while
        // we wait.
        const std::string pid = std::to_string(::getpid()) + '\n';
        if (::pwrite(fd_, pid.data(), pid.size(), 0) != ssize_t(pid.size()) || ::ftruncate(fd_, off_t(pid.size())) != 0)
            WriteLog(QStringLiteral("cannot write the process id to %1: %2").arg(path_, SystemError(errno)));
        return true;
    }
    WriteLog(QStringLiteral("cannot lock %1: it was removed each time it was locked").arg(path_));
    return false;
}

bool TInstanceLock::IsTheNamedFile(int fd) const
{
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 && ::stat(QFile::encodeName(path_).constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

void TInstanceLock::Unlock()
{
    if (fd_ < 0)
        return;
    // Removed while still held: a start waiting on this file finds it gone once it is granted
    // the lock, and locks a new one instead.
    if (::unlink(QFile::encodeName(path_).constData()) != 0 && errno != ENOENT)
        WriteLog(QStringLiteral("cannot remove %1: %2").arg(path_, SystemError(errno)));
    ::close(fd_);
    fd_ = -1;
}
