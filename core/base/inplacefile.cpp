/*
 * Keeps a short byte string in a file whose space is taken beforehand. Prepare fills the file to
 * its full size once, and Write then overwrites that range and refuses to make the file longer.
 * Zero bytes are the padding, so Read stops at the first one and Write refuses content that holds
 * any.
 */
#include "core/base/inplacefile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool WriteWhole(int fd, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a failure too, or the loop might never end.
        if (n <= 0)
            return false;
        done += n;
    }
    return ::fdatasync(fd) == 0;
}

qint64 FileSize(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

}  // namespace

bool TInPlaceFile::Prepare() const
{
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    bool ok = FileSize(fd) >= size_;
    if (!ok) {
        // Written out, not only reserved: a reserved range may still need room on its first write.
        QByteArray bytes(size_, '\0');
        // What the short file already held is kept in front: with a size of 64 and 10 bytes kept,
        // 54 zeros follow.
        const QByteArray kept = Read();
        bytes.replace(0, kept.size(), kept);
        ok = WriteWhole(fd, bytes);
    }
    ::close(fd);
    return ok;
}

QByteArray TInPlaceFile::Read() const
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(size_);
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

bool TInPlaceFile::Write(const QByteArray& bytes) const
{
    if (bytes.size() > size_ || bytes.contains('\0'))
        return false;
    // Without O_CREAT a missing file fails here; making a new one could need space the disk no
    // longer has.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    QByteArray padded = bytes;
    padded.append(QByteArray(size_ - bytes.size(), '\0'));
    const bool ok = FileSize(fd) >= size_ && WriteWhole(fd, padded);
    ::close(fd);
    return ok;
}
