#pragma once
#include "core/base/savefile.h"

#include <QString>

class QObject;

// Downloads base + path (HttpTransport().HttpGetToStreamWithProgress) into `targetFile`
// through a temporary file in the same folder, renamed over the target only when the whole
// reply arrived with status 200: a failed download never harms an existing file.
// Returns the transport's status, or 0 when the file could not be written.
int HttpDownloadToFile(const QString& path, const QString& targetFile, const QString& baseOverride = {},
                       QObject* progressBar = nullptr, SavedFileAccess access = SavedFileAccess::OwnerOnly);
