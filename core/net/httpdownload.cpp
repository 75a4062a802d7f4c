/*
 * Opens a save file, streams the transfer into it, then cancels or commits it according to the
 * returned status.
 */
#include "core/net/httpdownload.h"

#include "core/base/savefile.h"
#include "core/net/httptransport.h"

#include <QSaveFile>

int HttpDownloadToFile(const QString& path, const QString& targetFile, const QString& baseOverride,
                       QObject* progressBar, SavedFileAccess access)
{
    QSaveFile file(targetFile);
    if (!OpenSaveFile(file, access))
        return 0;
    const int status = HttpTransport().HttpGetToStreamWithProgress(path, &file, baseOverride, progressBar);
    // Another 2xx status, such as 206, also discards the file.
    if (status != 200) {
        file.cancelWriting();
        return status;
    }
    return CommitSaveFile(file) ? status : 0;
}
