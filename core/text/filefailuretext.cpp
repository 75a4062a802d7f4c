#include "core/text/filefailuretext.h"

#include "core/text/fillliteral.h"
#include "core/text/restext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {
constexpr int kDiskFullText = 5090;
constexpr int kFolderNotWritableText = 5098;
// Less than this left counts as a full disk: every file the program makes at its start fits.
constexpr qint64 kFullDiskReserve = 1024 * 1024;

// The folder itself, or the nearest one above it that exists (a full disk may not have let
// the folder be made).
QString ExistingFolder(const QString& folder)
{
    QFileInfo at(QDir::cleanPath(folder));
    while (!at.exists() && !at.isRoot() && at.absolutePath() != at.absoluteFilePath())
        at = QFileInfo(at.absolutePath());
    return at.absoluteFilePath();
}
// 0 when a file can be made in `folder` (made itself when missing), else the error number: the
// one that stopped the folder being made (a parent that refuses the user) comes first.
int FolderWriteError(const QString& folder)
{
    std::error_code made;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), made);
    if (made)
        return made.value();
    const QByteArray probe =
        QFile::encodeName(QDir(folder).filePath(QStringLiteral(".write-probe-%1").arg(::getpid())));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(probe.constData());
    return 0;
}
}  // namespace

QString FolderWriteFailureText(const QString& folder)
{
    const int error = FolderWriteError(folder);
    if (error == 0)
        return QString();
    if (error == ENOSPC || error == EDQUOT)
        return LoadResText(kDiskFullText).replace(QLatin1String("%s"), QDir::toNativeSeparators(folder));
    return FillLiteral(LoadResText(kFolderNotWritableText),
                       {QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(error))});
}

QString FileFailureText(const QString& folder, int otherwiseText)
{
    const QStorageInfo storage(ExistingFolder(folder));
    if (!storage.isValid() || storage.bytesAvailable() >= kFullDiskReserve)
        return LoadResText(otherwiseText);
    return LoadResText(kDiskFullText).replace(QLatin1String("%s"), QDir::toNativeSeparators(folder));
}
