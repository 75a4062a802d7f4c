#pragma once
// Files the system refuses to change: the immutable flag, which root may set on file systems
// that have it (ext4, xfs, btrfs; not every temporary folder's).
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testsupport {

// Sets or clears the flag; false when it cannot.
inline bool SetImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// True when files in `folder` can be made immutable here.
inline bool ImmutableFilesIn(const QString& folder)
{
    const QString probe = folder + QStringLiteral("/immutable-probe");
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    const bool flag = SetImmutable(probe, true);
    SetImmutable(probe, false);
    QFile::remove(probe);
    return flag;
}

}  // namespace testsupport
