#include "work/workers/logocache.h"

#include "core/base/idfilename.h"
#include "core/base/log.h"
#include "core/data/tdm.h"

#include <QDir>
#include <QSaveFile>

QString LogoCacheFolder()
{
    return g_DataFolder + QStringLiteral("cache/card/logo/");
}

QString LogoCachePath(const QString& id)
{
    return LogoCacheFolder() + IdFileName(id);
}

bool SaveLogoCache(const QString& id, const QByteArray& bytes)
{
    if (!QDir().mkpath(LogoCacheFolder()))
        return false;
    QSaveFile file(LogoCachePath(id));
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    WriteLog(QStringLiteral("logo cache: cannot write %1: %2").arg(file.fileName(), file.errorString()));
    return false;
}
