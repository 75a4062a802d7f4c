#pragma once
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace testsupport {

// The permission bits of the file at `path`; all ones when it cannot be read.
inline unsigned ModeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFFFFFu;
}

// Puts `mask` in force as the process's umask for the life of the object. Header-only.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

}  // namespace testsupport
