#include "setup/launcher.h"

#include "core/base/log.h"
#include "core/base/savefile.h"
#include "core/data/settings.h"
#include "setup/setuptexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

namespace {
bool IsExecutable(const QByteArray& bytes)
{
    return bytes.startsWith("\x7F"
                            "ELF")
        || bytes.startsWith("#!");
}

QString RunQuery(const QString& program, const QStringList& args)
{
    QProcess query;
    query.start(program, args);
    if (!query.waitForFinished(10000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

// The program xdg-open would start for this file's type, or an empty text when there is
// none (the case the desktop would answer with "no application is associated").
QString DefaultHandler(const QString& path)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    // The type as xdg-open itself will judge it, from the file's content.
    const QString type = RunQuery(xdgMime, {QStringLiteral("query"), QStringLiteral("filetype"), path});
    if (type.isEmpty())
        return {};
    return RunQuery(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
}

// The keys of a desktop entry's main group that say whether it can run a file here.
struct HandlerEntry {
    bool found = false;
    bool terminal = false;
    QString tryExec;
    QString exec;
};

HandlerEntry ReadHandlerEntry(const QString& desktopId)
{
    HandlerEntry entry;
    QFile file(QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId));
    if (desktopId.isEmpty() || !file.open(QIODevice::ReadOnly))
        return entry;
    entry.found = true;
    bool mainGroup = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('[')) {
            mainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!mainGroup || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Terminal"))
            entry.terminal = value == QLatin1String("true");
        else if (key == QLatin1String("TryExec"))
            entry.tryExec = value;
        else if (key == QLatin1String("Exec"))
            entry.exec = value;
    }
    return entry;
}

bool CanRun(const QString& program)
{
    if (program.isEmpty())
        return false;
    if (QFileInfo(program).isAbsolute())
        return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// xdg-open starts a handler's program as it is, without a terminal: a handler that needs one,
// or whose program is missing, would take the package and show the user nothing.
bool HandlerRunsHere(const QString& desktopId)
{
    const HandlerEntry entry = ReadHandlerEntry(desktopId);
    if (!entry.found || entry.terminal)
        return false;
    const QString program = QProcess::splitCommand(entry.exec).value(0);
    return CanRun(program) && (entry.tryExec.isEmpty() || CanRun(entry.tryExec));
}

QString ShellQuoted(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+:@%,=-]+$"));
    if (plain.match(text).hasMatch())
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString InstallCommandText(const QString& installerPath)
{
    const QString command = InstallCommand(installerPath);
    return command.isEmpty() ? QString() : QStringLiteral("\n\n") + SetupTexts::RunThisCommand(command);
}

QString WhyNotWritable(const QString& path)
{
    QFile probe(path);
    if (!probe.open(QIODevice::ReadWrite))
        return probe.errorString();
    return SetupTexts::DiskFullReason();
}
}  // namespace

QString WriteInstaller(const SetupPayload& payload, const QString& tempRoot, QString* error)
{
    QTemporaryDir dir(QDir(tempRoot).filePath(QStringLiteral("tesvari_setup-XXXXXX")));
    if (!dir.isValid()) {
        *error = SetupTexts::CannotWriteInstaller(QDir(tempRoot).filePath(payload.fileName), dir.errorString());
        return {};
    }
    // The installer is opened after we have gone, so the folder must outlive us.
    dir.setAutoRemove(false);
    const QString path = dir.filePath(payload.fileName);
    QSaveFile out(path);
    if (!OpenSaveFile(out) || out.write(payload.bytes) != payload.bytes.size() || !CommitSaveFile(out)) {
        *error = SetupTexts::CannotWriteInstaller(path, out.errorString());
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
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty() || !HandlerRunsHere(DefaultHandler(path)))
        return false;
    return QProcess::startDetached(xdgOpen, {path});
}

bool SeedServiceAddress(const QString& configFile, const QString& url, QString* reason)
{
    std::error_code ec;
    std::filesystem::create_directories(QFile::encodeName(QFileInfo(configFile).absolutePath()).toStdString(), ec);
    if (ec) {
        if (reason)
            *reason = QString::fromLocal8Bit(ec.message().c_str());
        return false;
    }
    TSettings settings(configFile);
    // An address already there is the user's own choice (or an earlier run's): it stays.
    if (settings.HasServiceUrl() || settings.SetServiceUrl(url))
        return true;
    if (reason)
        *reason = WhyNotWritable(configFile);
    return false;
}

QString InstallCommand(const QString& installerPath)
{
    if (installerPath.endsWith(QStringLiteral(".deb"), Qt::CaseInsensitive))
        return QStringLiteral("sudo apt install ") + ShellQuoted(installerPath);
    if (QFileInfo(installerPath).isExecutable())
        return ShellQuoted(installerPath);
    return {};
}

QString FailureText(const SetupResult& result)
{
    QStringList parts;
    if (!result.installerPath.isEmpty() && !result.opened)
        parts << SetupTexts::NoProgramOpensThePackage(result.installerPath) + InstallCommandText(result.installerPath);
    if (!result.error.isEmpty())
        parts << result.error;
    if (parts.isEmpty())
        return {};
    return SetupTexts::FailureCaption() + QStringLiteral("\n\n") + parts.join(QStringLiteral("\n\n"));
}

int SetupExitCode(const SetupResult& result)
{
    return FailureText(result).isEmpty() ? 0 : 1;
}

SetupResult RunSetup(const SetupJob& job)
{
    SetupResult r;
    r.installerPath = WriteInstaller(job.payload, job.tempRoot, &r.error);
    if (r.installerPath.isEmpty()) {
        WriteLog(QStringLiteral("setup: ") + r.error);
        return r;
    }
    r.opened = job.open(r.installerPath);
    if (!r.opened)
        WriteLog(QStringLiteral("setup: no program opens ") + r.installerPath);
    QString reason;
    r.configWritten = SeedServiceAddress(job.configFile, job.serviceUrl, &reason);
    if (!r.configWritten) {
        r.error = SetupTexts::CannotWriteConfig(job.configFile, reason);
        WriteLog(QStringLiteral("setup: ") + r.error);
    }
    return r;
}
