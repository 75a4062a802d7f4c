#include "setup/launcher.h"

#include "core/base/log.h"
#include "core/data/settings.h"
#include "setup/handlermessage.h"
#include "setup/setuptexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// What is read of a handler's messages: their last part holds the reason.
constexpr qint64 kKeptHandlerOutput = 64 * 1024;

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

QString InstallCommandText(const QStringList& installerPaths)
{
    const QString command = InstallCommand(installerPaths);
    return command.isEmpty() ? QString() : QStringLiteral("\n\n") + SetupTexts::RunThisCommand(command);
}

// Where the opener of `path` and every program it starts write: a file beside the installer, in
// the launcher's private folder.
QString MessagesFileOf(const QString& path)
{
    return path + QStringLiteral(".messages");
}

QByteArray LastPartOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(std::max<qint64>(0, file.size() - kKeptHandlerOutput));
    return file.readAll();
}

bool IsPackage(const QString& path)
{
    return path.endsWith(QStringLiteral(".deb"), Qt::CaseInsensitive);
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

QStringList WriteInstallers(const QList<SetupPayload>& payloads, const QString& tempRoot, QString* error)
{
    QTemporaryDir dir(QDir(tempRoot).filePath(QStringLiteral("tesvari_setup-XXXXXX")));
    qint64 needed = 0;
    for (const SetupPayload& payload : payloads)
        needed += payload.bytes.size();
    // The private folder goes again when a write fails: the box names the folder it was to be
    // made in, where room or rights are missing.
    const auto failed = [&](int code, const QString& reason) {
        *error = code == ENOSPC || code == EDQUOT ? SetupTexts::NoRoomForInstaller(tempRoot, needed, reason)
                                                  : SetupTexts::CannotWriteInstaller(tempRoot, reason);
        return QStringList();
    };
    if (!dir.isValid())
        return failed(errno, dir.errorString());
    QStringList paths;
    for (const SetupPayload& payload : payloads) {
        // The folder is new and only ours, so each file is written in place.
        const QString path = dir.filePath(payload.fileName);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(payload.bytes) != payload.bytes.size()
            || !out.flush() || ::fsync(out.handle()) != 0) {
            const int code = errno;
            return failed(code, out.error() == QFileDevice::NoError ? qt_error_string(code) : out.errorString());
        }
        out.close();
        if (IsExecutable(payload.bytes))
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        paths << path;
    }
    // An installer handed to the desktop may still be open after we have gone, so the folder
    // must outlive us; a run that installed everything removes it.
    dir.setAutoRemove(false);
    return paths;
}

void OpenInstaller(const QString& path, OpenDone done)
{
    const QString messages = MessagesFileOf(path);
    if (QFileInfo(path).isExecutable()) {
        QProcess installer;
        installer.setProgram(path);
        installer.setStandardInputFile(QProcess::nullDevice());
        installer.setStandardOutputFile(messages, QIODevice::Append);
        installer.setStandardErrorFile(messages, QIODevice::Append);
        if (installer.startDetached())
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
    // Without a desktop session xdg-open runs the handler itself and ends with it; with one it
    // hands the file to the desktop, which starts the handler detached (or passes the file to
    // one already running), and returns. Either way the handler may outlive the opener, so what
    // they write goes to a file that nobody closes under them.
    auto* opener = new QProcess;
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(messages);
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        done(OpenOutcome::Failed, opener->errorString());
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, path, messages, done](int exitCode, QProcess::ExitStatus status) {
                         opener->deleteLater();
                         if (status == QProcess::CrashExit)
                             done(OpenOutcome::Failed, SetupTexts::HandlerCrashed());
                         else if (exitCode != 0)
                             done(OpenOutcome::Failed, HandlerMessage(LastPartOf(messages)));
                         else if (IsPackage(path) && !PackageInstalled(path))
                             done(OpenOutcome::HandedOver, {});
                         else
                             done(OpenOutcome::Opened, {});
                     });
    opener->start(xdgOpen, {path});
}

bool PackageInstalled(const QString& path)
{
    const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
    const QString dpkgQuery = QStandardPaths::findExecutable(QStringLiteral("dpkg-query"));
    if (dpkgDeb.isEmpty() || dpkgQuery.isEmpty())
        return false;
    const QStringList carried =
        RunQuery(dpkgDeb, {QStringLiteral("--show"), QStringLiteral("--showformat=${Package}\t${Version}"), path})
            .split(u'\t');
    if (carried.size() != 2 || carried[0].isEmpty())
        return false;
    const QString states = RunQuery(
        dpkgQuery,
        {QStringLiteral("--show"), QStringLiteral("--showformat=${db:Status-Abbrev}\t${Version}\n"), carried[0]});
    for (const QString& line : states.split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 2 && fields[0].startsWith(QStringLiteral("ii")) && fields[1] == carried[1])
            return true;
    }
    return false;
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

QString InstallCommand(const QStringList& installerPaths)
{
    if (installerPaths.isEmpty())
        return {};
    if (std::all_of(installerPaths.begin(), installerPaths.end(), IsPackage)) {
        QStringList quoted;
        for (const QString& path : installerPaths)
            quoted << ShellQuoted(path);
        // One path a line, continued for the shell: the box shows every line whole on a small
        // screen, and the lines pasted into a terminal are still one command.
        const QString separator = quoted.size() == 1 ? QStringLiteral(" ") : QStringLiteral(" \\\n    ");
        return QStringLiteral("sudo apt install") + separator + quoted.join(separator);
    }
    if (installerPaths.size() == 1 && QFileInfo(installerPaths.front()).isExecutable())
        return ShellQuoted(installerPaths.front());
    return {};
}

namespace {
bool Damaged(const SetupResult& result)
{
    return result.payload != PayloadCheck::Intact;
}

bool NothingInstalled(const SetupResult& result)
{
    return Damaged(result) || result.alreadyRunning || result.packagePaths.isEmpty()
        || result.opened == OpenOutcome::NoHandler || result.opened == OpenOutcome::Failed;
}
}  // namespace

QString BoxCaption(const SetupResult& result)
{
    if (NothingInstalled(result))
        return SetupTexts::FailureCaption();
    if (result.opened == OpenOutcome::HandedOver || !result.error.isEmpty())
        return SetupTexts::NoticeCaption();
    return {};
}

QString FailureText(const SetupResult& result)
{
    const QString caption = BoxCaption(result);
    if (caption.isEmpty())
        return {};
    QStringList parts;
    if (result.payload == PayloadCheck::Cut)
        parts << SetupTexts::PayloadCut();
    else if (result.payload == PayloadCheck::Altered)
        parts << SetupTexts::PayloadDamaged();
    if (result.alreadyRunning)
        parts << SetupTexts::AlreadyRunning();
    const bool written = !Damaged(result) && !result.packagePaths.isEmpty();
    if (written && result.opened == OpenOutcome::NoHandler)
        parts << SetupTexts::NoProgramOpensThePackage(result.installerPath) + InstallCommandText(result.packagePaths);
    if (written && result.opened == OpenOutcome::Failed)
        parts << SetupTexts::HandlerFailed(result.installerPath, result.openFailure)
                + InstallCommandText(result.packagePaths);
    if (written && result.opened == OpenOutcome::HandedOver)
        parts << SetupTexts::DesktopInstallerHasIt(result.packagePaths) + InstallCommandText(result.packagePaths);
    if (!result.error.isEmpty()) {
        if (written && result.opened == OpenOutcome::Opened)
            parts << SetupTexts::InstalledWithoutSettings(result.error);
        else
            parts << result.error;
    }
    return caption + QStringLiteral("\n\n") + parts.join(QStringLiteral("\n\n"));
}

int SetupExitCode(const SetupResult& result)
{
    if (FailureText(result).isEmpty())
        return 0;
    return result.opened == OpenOutcome::HandedOver && result.error.isEmpty() && !NothingInstalled(result) ? 3 : 1;
}

namespace {
// One run's state while its packages are opened one after the other.
struct SetupRun {
    SetupJob job;
    SetupResult result;
    std::function<void(const SetupResult&)> finished;
    std::unique_ptr<QLockFile> lock;
    qsizetype next = 0;
};

void EndRun(const std::shared_ptr<SetupRun>& run)
{
    SetupResult& r = run->result;
    // Only packages are known to be installed once their opener ended; an installer program that
    // was started may still run from the folder.
    if (r.opened == OpenOutcome::Opened && !r.packagePaths.isEmpty()
        && std::all_of(r.packagePaths.begin(), r.packagePaths.end(), IsPackage))
        QDir(QFileInfo(r.packagePaths.front()).absolutePath()).removeRecursively();
    run->finished(r);
    if (run->lock)
        run->lock->unlock();
}

void OpenNext(const std::shared_ptr<SetupRun>& run)
{
    SetupResult& r = run->result;
    while (run->next < r.packagePaths.size() && run->job.installed && run->job.installed(r.packagePaths[run->next]))
        ++run->next;
    if (run->next == r.packagePaths.size()) {
        r.opened = OpenOutcome::Opened;
        EndRun(run);
        return;
    }
    r.installerPath = r.packagePaths[run->next++];
    run->job.open(r.installerPath, [run](OpenOutcome outcome, const QString& why) {
        SetupResult& r = run->result;
        r.opened = outcome;
        r.openFailure = why;
        if (outcome == OpenOutcome::Opened) {
            OpenNext(run);
            return;
        }
        if (outcome == OpenOutcome::NoHandler)
            WriteLog(QStringLiteral("setup: no program opens ") + r.installerPath);
        else if (outcome == OpenOutcome::Failed)
            WriteLog(QStringLiteral("setup: the program for ") + r.installerPath + QStringLiteral(" failed: ") + why);
        else
            WriteLog(QStringLiteral("setup: the desktop's installer has ") + r.installerPath);
        EndRun(run);
    });
}
}  // namespace

void StartSetup(const SetupJob& job, std::function<void(const SetupResult&)> finished)
{
    auto run = std::make_shared<SetupRun>();
    run->job = job;
    run->finished = std::move(finished);
    SetupResult& r = run->result;
    AttachedPayload attached = ReadAttachedPayload(job.launcherFile);
    r.payload = attached.check;
    if (r.payload == PayloadCheck::Unreadable)
        r.error = SetupTexts::CannotReadLauncher(job.launcherFile, attached.reason);
    if (r.payload != PayloadCheck::Intact) {
        WriteLog(
            QStringLiteral("setup: the installer this launcher carries is damaged or unreadable; nothing written"));
        run->finished(r);
        return;
    }
    if (!job.lockFile.isEmpty()) {
        run->lock = std::make_unique<QLockFile>(job.lockFile);
        // Stale only when the launcher that held it is gone, however long a run takes.
        run->lock->setStaleLockTime(0);
        if (!run->lock->tryLock(0)) {
            if (run->lock->error() == QLockFile::LockFailedError) {
                r.alreadyRunning = true;
                WriteLog(QStringLiteral("setup: another launcher is running; nothing written"));
                run->finished(r);
                return;
            }
            WriteLog(QStringLiteral("setup: cannot take the lock ") + job.lockFile + QStringLiteral("; going on"));
        }
    }
    r.packagePaths = WriteInstallers(attached.files, job.tempRoot, &r.error);
    attached.files.clear();
    if (r.packagePaths.isEmpty()) {
        WriteLog(QStringLiteral("setup: ") + r.error);
        EndRun(run);
        return;
    }
    r.installerPath = r.packagePaths.front();
    QString reason;
    r.configWritten = SeedServiceAddress(job.configFile, job.serviceUrl, &reason);
    if (!r.configWritten) {
        r.error = SetupTexts::CannotWriteConfig(job.configFile, reason);
        WriteLog(QStringLiteral("setup: ") + r.error);
    }
    OpenNext(run);
}
