#include "setup/launcher.h"

#include "core/base/inifile.h"
#include "core/base/log.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {
bool IsExecutable(const QByteArray& bytes)
{
    return bytes.startsWith("\x7F" "ELF") || bytes.startsWith("#!");
}
}  // namespace

QString WriteInstaller(const SetupPayload& payload, const QString& tempRoot, QString* error)
{
    QTemporaryDir dir(QDir(tempRoot).filePath(QStringLiteral("tesvari_setup-XXXXXX")));
    if (!dir.isValid()) {
        *error = dir.errorString();
        return {};
    }
    // The installer is opened after we have gone, so the folder must outlive us.
    dir.setAutoRemove(false);
    const QString path = dir.filePath(payload.fileName);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(payload.bytes) != payload.bytes.size() || !out.commit()) {
        *error = out.errorString();
        return {};
    }
    if (IsExecutable(payload.bytes))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

bool OpenInstaller(const QString& path)
{
    if (QFileInfo(path).isExecutable())
        return QProcess::startDetached(path, {});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool SeedServiceAddress(const QString& configFile, const QString& url)
{
    return TIniFile(configFile).WriteString(QStringLiteral("SERVER"), QStringLiteral("URL"), url);
}

SetupResult RunSetup(const SetupJob& job)
{
    SetupResult r;
    r.installerPath = WriteInstaller(job.payload, job.tempRoot, &r.error);
    if (r.installerPath.isEmpty()) {
        WriteLog(QStringLiteral("setup: cannot write the installer: ") + r.error);
        return r;
    }
    r.opened = job.open(r.installerPath);
    if (!r.opened)
        WriteLog(QStringLiteral("setup: cannot open ") + r.installerPath);
    r.configWritten = SeedServiceAddress(job.configFile, job.serviceUrl);
    if (!r.configWritten) {
        r.error = QStringLiteral("cannot write %1").arg(job.configFile);
        WriteLog(QStringLiteral("setup: ") + r.error);
    }
    return r;
}
