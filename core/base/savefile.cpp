#include "core/base/savefile.h"

#include "core/base/log.h"

#include <QSaveFile>

namespace {

void LogFailure(const QSaveFile& file)
{
    WriteLog(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
}

}  // namespace

bool OpenSaveFile(QSaveFile& file)
{
    if (!file.open(QIODevice::WriteOnly)) {
        LogFailure(file);
        return false;
    }
    // While open, the permissions are those of the temporary file that becomes the target.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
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
