#include "core/base/savefile.h"

#include "core/base/log.h"

#include <QFile>
#include <QSaveFile>

namespace {

// The process's umask, read without changing it (umask() itself would, for a moment, for
// every thread); 022 where the kernel does not tell.
QFileDevice::Permissions UmaskPermissions()
{
    QFile status(QStringLiteral("/proc/self/status"));
    unsigned mask = 022;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const unsigned read = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = read;
            }
        }
    }
    const unsigned mode = 0666u & ~mask;
    QFileDevice::Permissions permissions;
    const std::pair<unsigned, QFileDevice::Permissions> bits[] = {
        {0400u, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {0200u, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {0040u, QFileDevice::ReadGroup},
        {0020u, QFileDevice::WriteGroup},
        {0004u, QFileDevice::ReadOther},
        {0002u, QFileDevice::WriteOther},
    };
    for (const auto& [bit, permission] : bits)
        if (mode & bit)
            permissions |= permission;
    return permissions;
}

void LogFailure(const QSaveFile& file)
{
    WriteLog(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
}

}  // namespace

bool OpenSaveFile(QSaveFile& file, SavedFileAccess access)
{
    if (!file.open(QIODevice::WriteOnly)) {
        LogFailure(file);
        return false;
    }
    // While open, the permissions are those of the temporary file that becomes the target.
    const QFileDevice::Permissions permissions =
        access == SavedFileAccess::OwnerOnly ? QFileDevice::ReadOwner | QFileDevice::WriteOwner : UmaskPermissions();
    if (!file.setPermissions(permissions)) {
        LogFailure(file);
        file.cancelWriting();
        return false;
    }
    return true;
}

bool CommitSaveFile(QSaveFile& file)
{
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        LogFailure(file);
        file.cancelWriting();  // the temporary file goes with `file`; the target is not touched
        return false;
    }
    if (!file.commit()) {
        LogFailure(file);
        return false;
    }
    return true;
}

bool SaveFileBytes(const QString& path, QByteArrayView bytes)
{
    QSaveFile file(path);
    if (!OpenSaveFile(file))
        return false;
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        LogFailure(file);
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file);
}
