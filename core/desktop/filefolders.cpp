#include "core/desktop/filefolders.h"

#include "core/base/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace {
const QString kSection = QStringLiteral("FILEDIALOG");

QString KeyOf(TFileKind kind)
{
    switch (kind) {
    case TFileKind::Pictures: return QStringLiteral("PICTURES");
    case TFileKind::Documents: return QStringLiteral("DOCUMENTS");
    case TFileKind::Downloads: break;
    }
    return QStringLiteral("DOWNLOADS");
}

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

TFileFolders::TFileFolders(QString settingsFile) : settingsFile_(std::move(settingsFile))
{}

QString TFileFolders::StartFolder(TFileKind kind) const
{
    if (!settingsFile_.isEmpty()) {
        const QString last = TIniFile(settingsFile_).ReadString(kSection, KeyOf(kind));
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
    if (settingsFile_.isEmpty() || folder.isEmpty() || folder.contains(QLatin1Char('\n'))
        || folder.contains(QLatin1Char('\r')))
        return;
    TIniFile(settingsFile_).WriteString(kSection, KeyOf(kind), QDir::cleanPath(folder));
}
