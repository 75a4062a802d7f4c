/*
 * Turns a logo's id into a file path in the cache folder and saves bytes there, creating the
 * folder when it is missing.
 */
#include "work/workers/logocache.h"

#include "core/base/idfilename.h"
#include "core/base/savefile.h"
#include "core/data/tdm.h"

#include <QDir>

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
    return SaveFileBytes(LogoCachePath(id), bytes);
}
