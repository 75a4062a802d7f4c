#include "core/base/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
QString EnsureFolder(const QString& path)
{
    QDir().mkpath(path);
    return path;
}

QString DataRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/tesvariData/";
}
}  // namespace

QString DataFolder()
{
    return EnsureFolder(DataRoot() + "tesvariper/");
}

QString BrowserCacheFolder()
{
    return EnsureFolder(DataRoot() + "dcefcache/");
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
