#include "core/desktop/filefolders.h"

#include "core/data/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QStandardPaths::StandardLocation DesktopLocationOf(TFileKind kind)
{
    switch (kind) {
    case TFileKind::Pictures: return QStandardPaths::PicturesLocation;
    case TFileKind::Documents: return QStandardPaths::DocumentsLocation;
    case TFileKind::Downloads: break;
    }
    return QStandardPaths::DownloadLocation;
}

bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}
}  // namespace

TFileFolders::TFileFolders(TSettings* settings) : settings_(settings)
{}

QString TFileFolders::StartFolder(TFileKind kind) const
{
    if (settings_) {
        const QString last = settings_->LastFolder(kind);
        if (IsFolder(last))
            return last;
    }
    // Without a user-dirs entry Qt names a folder below home that may not exist.
    const QString desktop = QStandardPaths::writableLocation(DesktopLocationOf(kind));
    return IsFolder(desktop) ? desktop : QDir::homePath();
}

void TFileFolders::Remember(TFileKind kind, const QString& folder) const
{
    // A value is one line of the settings file as it stands.
    if (!settings_ || folder.isEmpty() || folder.contains(QLatin1Char('\n')) || folder.contains(QLatin1Char('\r')))
        return;
    settings_->SetLastFolder(kind, QDir::cleanPath(folder));
}
