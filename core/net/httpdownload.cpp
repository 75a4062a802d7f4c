#include "core/net/httpdownload.h"

#include "core/base/log.h"
#include "core/net/httptransport.h"

#include <QSaveFile>

int HttpDownloadToFile(const QString& path, const QString& targetFile, const QString& baseOverride,
                       QObject* progressBar)
{
    QSaveFile file(targetFile);
    if (!file.open(QIODevice::WriteOnly)) {
        WriteLog(QStringLiteral("cannot write %1: %2").arg(targetFile, file.errorString()));
        return 0;
    }
    const int status = HttpTransport().HttpGetToStreamWithProgress(path, &file, baseOverride, progressBar);
    if (status != 200) {
        file.cancelWriting();
        return status;
    }
    if (!file.commit()) {
        WriteLog(QStringLiteral("cannot write %1: %2").arg(targetFile, file.errorString()));
        return 0;
    }
    return status;
}
