#include "setup/launcher.h"

#include "core/base/log.h"
#include "core/data/settings.h"
#include "setup/setuptexts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// How long a handler that ends with an error is waited for: xdg-open alone, a shell script that
// asks xdg-mime several times, takes seconds on a busy computer before the handler even starts.
// A handler that took the file keeps running, and the launcher's window goes after this time.
constexpr int kHandlerWatchMs = 15000;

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

// The settings hold the user's service address: their folders are the user's alone, as the
// program's own data folder is (XDG asks the same of folders made below the data home).
bool MakeOwnerOnlyFolders(const QString& folder, QString* reason)
{
    QStringList missing;
    for (QFileInfo at(QDir::cleanPath(folder)); !at.exists() && !at.isRoot(); at = QFileInfo(at.absolutePath()))
        missing.prepend(at.absoluteFilePath());
    for (const QString& path : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0 && errno != EEXIST) {
            if (reason)
                *reason = qt_error_string(errno);
            return false;
        }
    }
    return true;
}

QString WhyNotWritable(const QString& path)
{
    QFile probe(path);
    if (!probe.open(QIODevice::ReadWrite))
        return probe.errorString();
    return SetupTexts::DiskFullReason();
}
}  // namespace

bool PayloadIntact(const QByteArray& bytes, const QByteArray& sha256Hex)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() == sha256Hex;
}

QString WriteInstaller(const SetupPayload& payload, const QString& tempRoot, QString* error)
{
    QTemporaryDir dir(QDir(tempRoot).filePath(QStringLiteral("tesvari_setup-XXXXXX")));
    if (!dir.isValid()) {
        *error = SetupTexts::CannotWriteInstaller(QDir(tempRoot).filePath(payload.fileName), dir.errorString());
        return {};
    }
    // The folder is new and only ours, so the file is written in place; the folder goes again
    // with it when the write fails (a full disk), and QFile keeps the system's reason.
    const QString path = dir.filePath(payload.fileName);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(payload.bytes) != payload.bytes.size()
        || !out.flush() || ::fsync(out.handle()) != 0) {
        const QString reason = out.error() == QFileDevice::NoError ? qt_error_string(errno) : out.errorString();
        *error = SetupTexts::CannotWriteInstaller(path, reason);
        return {};
    }
    out.close();
    if (IsExecutable(payload.bytes))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The installer is opened after we have gone, so the folder must outlive us.
    dir.setAutoRemove(false);
    return path;
}

OpenOutcome OpenInstaller(const QString& path, QString* why)
{
    if (QFileInfo(path).isExecutable()) {
        if (QProcess::startDetached(path, {}))
            return OpenOutcome::Opened;
        *why = qt_error_string(errno);
        return OpenOutcome::Failed;
    }
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty() || !HandlerRunsHere(DefaultHandler(path)))
        return OpenOutcome::NoHandler;
    // Without a desktop session xdg-open runs the handler itself and ends with it; with one it
    // ends once the desktop took the file. Either way an early end with an error is a failure
    // the user must hear of. A handler still running after the watch is the installer window:
    // it is left to run after we end (the process object is never destroyed, which would end it).
    auto* opener = new QProcess;
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start(xdgOpen, {path});
    if (!opener->waitForStarted()) {
        *why = opener->errorString();
        delete opener;
        return OpenOutcome::Failed;
    }
    if (!opener->waitForFinished(kHandlerWatchMs))
        return OpenOutcome::Opened;
    const bool ok = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
    if (!ok)
        *why = SetupTexts::HandlerEnded(opener->exitStatus() == QProcess::NormalExit ? opener->exitCode() : -1);
    delete opener;
    return ok ? OpenOutcome::Opened : OpenOutcome::Failed;
}

bool SeedServiceAddress(const QString& configFile, const QString& url, QString* reason)
{
    if (!MakeOwnerOnlyFolders(QFileInfo(configFile).absolutePath(), reason))
        return false;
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
    if (!result.payloadIntact)
        parts << SetupTexts::PayloadDamaged();
    if (!result.installerPath.isEmpty() && result.opened == OpenOutcome::NoHandler)
        parts << SetupTexts::NoProgramOpensThePackage(result.installerPath) + InstallCommandText(result.installerPath);
    if (!result.installerPath.isEmpty() && result.opened == OpenOutcome::Failed)
        parts << SetupTexts::HandlerFailed(result.installerPath, result.openFailure)
                + InstallCommandText(result.installerPath);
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
    r.payloadIntact = PayloadIntact(job.payload.bytes, job.payloadSha256);
    if (!r.payloadIntact) {
        WriteLog(QStringLiteral("setup: the payload's SHA-256 is not the one built in; nothing written"));
        return r;
    }
    r.installerPath = WriteInstaller(job.payload, job.tempRoot, &r.error);
    if (r.installerPath.isEmpty()) {
        WriteLog(QStringLiteral("setup: ") + r.error);
        return r;
    }
    r.opened = job.open(r.installerPath, &r.openFailure);
    if (r.opened == OpenOutcome::NoHandler)
        WriteLog(QStringLiteral("setup: no program opens ") + r.installerPath);
    else if (r.opened == OpenOutcome::Failed)
        WriteLog(QStringLiteral("setup: the program for ") + r.installerPath + QStringLiteral(" failed: ")
                 + r.openFailure);
    QString reason;
    r.configWritten = SeedServiceAddress(job.configFile, job.serviceUrl, &reason);
    if (!r.configWritten) {
        r.error = SetupTexts::CannotWriteConfig(job.configFile, reason);
        WriteLog(QStringLiteral("setup: ") + r.error);
    }
    return r;
}
