#include "core/base/paths.h"

#include "core/base/privatefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
QString EnsurePrivate(const QString& root, const QString& path)
{
    EnsurePrivateFolder(root);
    EnsurePrivateFolder(path);
    return path;
}

QString DataRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/tesvariData/";
}
}  // namespace

QString DataFolder()
{
    return EnsurePrivate(DataRoot(), DataRoot() + "tesvariper/");
}

QString DataFolderPath()
{
    return DataRoot() + "tesvariper/";
}

QString BrowserCacheFolder()
{
    return EnsurePrivate(DataRoot(), DataRoot() + "dcefcache/");
}

QString ProgramDataFolder()
{
    if (QCoreApplication::instance()) {
        const QString installed =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/tesvoffice") + '/';
        if (QDir(installed).exists())
            return installed;
    }
    return QStringLiteral(TESV_BUILD_SHARE_DIR);
}

QString LogFolder()
{
    return QDir::homePath() + "/tesvarilog/";
}
