/*
 * Sweeps the setup folders below the temporary root, deleting those that pass one of two tests.
 * PackagesIn first rules out folders with foreign content by returning an empty list. The process
 * table can then settle a folder whose packages are carried again; otherwise the installed check
 * is asked package by package.
 */
#include "setup/leftovers.h"

#include "core/base/log.h"
#include "setup/processtable.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

#include <unistd.h>

namespace {
// The packages an earlier run's folder holds; none when it holds anything else beside them and
// their messages, or nothing at all.
QFileInfoList PackagesIn(const QString& folder)
{
    QFileInfoList packages;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        // isFile() follows links, so a link to a regular file has to be refused separately.
        if (!file.isFile() || file.isSymLink())
            return {};
        if (IsPackageFile(file.fileName()))
            packages << file;
        else if (!file.fileName().endsWith(QStringLiteral(".messages")))
            return {};
    }
    return packages;
}
}  // namespace

void RemoveLeftovers(const QString& tempRoot, const InstalledCheck& installed, const QStringList& carried)
{
    const QFileInfoList folders = QDir(tempRoot).entryInfoList({QStringLiteral("tesvari_setup-??????")},
                                                               QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
    // Read once, and only when a folder's packages are carried again.
    std::optional<TProcessTable> processes;
    for (const QFileInfo& folder : folders) {
        if (folder.ownerId() != ::getuid())
            continue;
        const QString path = folder.absoluteFilePath();
        const QFileInfoList packages = PackagesIn(path);
        // Needed because all_of is true for an empty list: a folder without packages would pass
        // both tests below and be deleted.
        if (packages.isEmpty())
            continue;
        QString why;
        // With `carried` empty this is false, which leaves only the installed check to decide.
        const bool again = std::all_of(packages.begin(), packages.end(),
                                       [&](const QFileInfo& package) { return carried.contains(package.fileName()); });
        if (again) {
            if (!processes)
                processes = TProcessTable::Read();
            if (!processes->Uses(path))
                why = QStringLiteral(", whose packages this run carries again and nothing uses");
        }
        // A folder still in use can yet go here if its packages are installed; HalfInstalled does
        // not count, as dpkg still has to finish it.
        if (why.isEmpty() && installed && std::all_of(packages.begin(), packages.end(), [&](const QFileInfo& package) {
                const InstalledAs as = installed(package.absoluteFilePath()).as;
                return as == InstalledAs::Same || as == InstalledAs::Newer;
            }))
            why = QStringLiteral(", whose packages are installed");
        if (!why.isEmpty() && QDir(path).removeRecursively())
            WriteLog(QStringLiteral("setup: removed ") + path + why);
    }
}
