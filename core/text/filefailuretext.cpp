#include "core/text/filefailuretext.h"

#include "core/text/restext.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {
constexpr int kDiskFullText = 5090;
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
}  // namespace

QString FileFailureText(const QString& folder, int otherwiseText)
{
    const QStorageInfo storage(ExistingFolder(folder));
    if (!storage.isValid() || storage.bytesAvailable() >= kFullDiskReserve)
        return LoadResText(otherwiseText);
    return LoadResText(kDiskFullText).replace(QLatin1String("%s"), QDir::toNativeSeparators(folder));
}
