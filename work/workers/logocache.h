#pragma once
#include <QByteArray>
#include <QString>

// The logo cache of the picture threads: g_DataFolder + "cache/card/logo/" + the file name of
// the id (IdFileName), holding the decoded picture bytes as they came, without extension.
QString LogoCacheFolder();
QString LogoCachePath(const QString& id);
// Writes `bytes` as the cache file of `id` (through a temporary file); false on failure.
bool SaveLogoCache(const QString& id, const QByteArray& bytes);
