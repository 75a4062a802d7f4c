#include "setup/launcher.h"

#include "core/base/log.h"
#include "core/data/settings.h"
#include "setup/handlermessage.h"
#include "setup/setuptexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// What is kept of a handler's standard error: its last lines hold the reason.
constexpr qsizetype kKeptHandlerOutput = 16 * 1024;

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

void OpenInstaller(const QString& path, OpenDone done)
{
    if (QFileInfo(path).isExecutable()) {
        if (QProcess::startDetached(path, {}))
            done(OpenOutcome::Opened, {});
        else
            done(OpenOutcome::Failed, qt_error_string(errno));
        return;
    }
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty() || !HandlerRunsHere(DefaultHandler(path))) {
        done(OpenOutcome::NoHandler, {});
        return;
    }
    // Without a desktop session xdg-open runs the handler itself, its standard error being the
    // handler's, and ends with it; with one it ends once the desktop took the file.
    auto* opener = new QProcess;
    auto said = std::make_shared<QByteArray>();
    opener->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::readyReadStandardError, opener, [opener, said] {
        said->append(opener->readAllStandardError());
        if (said->size() > kKeptHandlerOutput)
            said->remove(0, said->size() - kKeptHandlerOutput);
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        done(OpenOutcome::Failed, opener->errorString());
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, said, done](int exitCode, QProcess::ExitStatus status) {
                         said->append(opener->readAllStandardError());
                         opener->deleteLater();
                         if (status == QProcess::NormalExit && exitCode == 0)
                             done(OpenOutcome::Opened, {});
                         else if (status == QProcess::CrashExit)
                             done(OpenOutcome::Failed, SetupTexts::HandlerCrashed());
                         else
                             done(OpenOutcome::Failed, HandlerMessage(*said));
                     });
    opener->start(xdgOpen, {path});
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
    if (result.payload == PayloadCheck::Cut)
        parts << SetupTexts::PayloadCut();
    else if (result.payload == PayloadCheck::Altered)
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

void StartSetup(const SetupJob& job, std::function<void(const SetupResult&)> finished)
{
    SetupResult r;
    AttachedPayload attached = ReadAttachedPayload(job.launcherFile);
    r.payload = attached.check;
    if (r.payload == PayloadCheck::Unreadable)
        r.error = SetupTexts::CannotReadLauncher(job.launcherFile, attached.reason);
    if (r.payload != PayloadCheck::Intact) {
        WriteLog(
            QStringLiteral("setup: the installer this launcher carries is damaged or unreadable; nothing written"));
        finished(r);
        return;
    }
    r.installerPath = WriteInstaller(attached.payload, job.tempRoot, &r.error);
    attached.payload.bytes.clear();
    if (r.installerPath.isEmpty()) {
        WriteLog(QStringLiteral("setup: ") + r.error);
        finished(r);
        return;
    }
    QString reason;
    r.configWritten = SeedServiceAddress(job.configFile, job.serviceUrl, &reason);
    if (!r.configWritten) {
        r.error = SetupTexts::CannotWriteConfig(job.configFile, reason);
        WriteLog(QStringLiteral("setup: ") + r.error);
    }
    job.open(r.installerPath, [r, finished = std::move(finished)](OpenOutcome outcome, const QString& why) mutable {
        r.opened = outcome;
        r.openFailure = why;
        if (outcome == OpenOutcome::NoHandler)
            WriteLog(QStringLiteral("setup: no program opens ") + r.installerPath);
        else if (outcome == OpenOutcome::Failed)
            WriteLog(QStringLiteral("setup: the program for ") + r.installerPath + QStringLiteral(" failed: ") + why);
        finished(r);
    });
}
