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
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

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

// The exit status of a program that ended by itself within its time, or none.
std::optional<int> ExitCodeOf(QProcess& process)
{
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return process.exitCode();
}

// -1, 0 or 1 as `a` is older than, the same as or newer than `b` in dpkg's own order; none when
// dpkg cannot order them.
std::optional<int> CompareVersions(const QString& dpkg, const QString& a, const QString& b)
{
    if (a == b)
        return 0;
    for (const auto& [relation, order] : {std::pair{"lt", -1}, std::pair{"gt", 1}}) {
        QProcess compare;
        compare.start(dpkg, {QStringLiteral("--compare-versions"), a, QString::fromLatin1(relation), b});
        const std::optional<int> code = ExitCodeOf(compare);
        if (code == 0)
            return order;
        if (code != 1)
            return std::nullopt;
    }
    return 0;
}

QString RunQuery(const QString& program, const QStringList& args)
{
    QProcess query;
    query.start(program, args);
    if (ExitCodeOf(query) != 0)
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

// The installer outlives the launcher and goes on after a Ctrl-C in the launcher's terminal, which
// reaches the whole of the terminal's foreground process group (a program started detached gets
// a session of its own from Qt).
void InOwnSession()
{
    ::setsid();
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
    opener->setChildProcessModifier(InOwnSession);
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
                         else if (IsPackage(path) && PackageStandingOf(path).as != InstalledAs::Same)
                             done(OpenOutcome::HandedOver, {});
                         else
                             done(OpenOutcome::Opened, {});
                     });
    opener->start(xdgOpen, {path});
}

PackageStanding PackageStandingOf(const QString& path)
{
    PackageStanding standing;
    const QString dpkg = QStandardPaths::findExecutable(QStringLiteral("dpkg"));
    const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
    const QString dpkgQuery = QStandardPaths::findExecutable(QStringLiteral("dpkg-query"));
    if (dpkg.isEmpty() || dpkgDeb.isEmpty() || dpkgQuery.isEmpty())
        return standing;
    const QStringList carried =
        RunQuery(dpkgDeb, {QStringLiteral("--show"), QStringLiteral("--showformat=${Package}\t${Version}"), path})
            .split(u'\t');
    if (carried.size() != 2 || carried[0].isEmpty() || carried[1].isEmpty())
        return standing;
    standing.name = carried[0];
    standing.version = carried[1];
    const QString states = RunQuery(
        dpkgQuery,
        {QStringLiteral("--show"), QStringLiteral("--showformat=${db:Status-Abbrev}\t${Version}\n"), standing.name});
    for (const QString& line : states.split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        // The status's second letter: 'n' not installed, 'c' only its configuration files left,
        // 'i' installed; any other is a version unpacked but not (or no longer) configured.
        if (fields.size() != 2 || fields[0].size() < 2 || fields[1].isEmpty())
            continue;
        const QChar state = fields[0][1];
        if (state == u'n' || state == u'c')
            continue;
        standing.installedVersion = fields[1];
        const std::optional<int> order = CompareVersions(dpkg, standing.version, fields[1]);
        if (!order || *order < 0) {
            standing.as = InstalledAs::Newer;
            return standing;
        }
        if (*order == 0 && state == u'i')
            standing.as = InstalledAs::Same;
    }
    return standing;
}

QString PackageNameOf(const QString& path)
{
    return QFileInfo(path).fileName().section(u'_', 0, 0);
}

void RemoveInstalledLeftovers(const QString& tempRoot, const InstalledCheck& installed)
{
    if (!installed)
        return;
    const QFileInfoList folders = QDir(tempRoot).entryInfoList({QStringLiteral("tesvari_setup-??????")},
                                                               QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo& folder : folders) {
        if (folder.ownerId() != ::getuid())
            continue;
        const QFileInfoList files =
            QDir(folder.absoluteFilePath())
                .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        bool done = false;
        for (const QFileInfo& file : files) {
            const bool plain = file.isFile() && !file.isSymLink();
            if (plain && file.fileName().endsWith(QStringLiteral(".messages")))
                continue;
            done = plain && IsPackage(file.fileName()) && installed(file.absoluteFilePath()).as != InstalledAs::Missing;
            if (!done)
                break;
        }
        if (done && QDir(folder.absoluteFilePath()).removeRecursively())
            WriteLog(QStringLiteral("setup: removed ") + folder.absoluteFilePath()
                     + QStringLiteral(", whose packages are installed"));
    }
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

bool HeldBack(const SetupResult& result)
{
    return result.newer.as == InstalledAs::Newer;
}

bool NothingInstalled(const SetupResult& result)
{
    return Damaged(result) || result.alreadyRunning || result.packagePaths.isEmpty()
        || result.opened == OpenOutcome::NoHandler || result.opened == OpenOutcome::Failed;
}
}  // namespace

QString BoxCaption(const SetupResult& result)
{
    if (HeldBack(result))
        return SetupTexts::NoticeCaption();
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
    QStringList notHandedOver;
    for (const QString& path : result.notHandedOver)
        notHandedOver << PackageNameOf(path);
    if (HeldBack(result))
        parts << SetupTexts::NewerInstalled(result.newer.name, result.newer.installedVersion, result.newer.version,
                                            notHandedOver);
    const bool opened = !Damaged(result) && !result.packagePaths.isEmpty() && !HeldBack(result);
    if (opened && result.opened == OpenOutcome::NoHandler)
        parts << SetupTexts::NoProgramOpensThePackage(result.installerPath) + InstallCommandText(result.packagePaths);
    if (opened && result.opened == OpenOutcome::Failed)
        parts << SetupTexts::HandlerFailed(result.installerPath, result.openFailure)
                + InstallCommandText(result.packagePaths);
    if (opened && result.opened == OpenOutcome::HandedOver) {
        const QStringList waiting = QStringList{result.installerPath} + result.notHandedOver;
        parts << SetupTexts::DesktopInstallerHasIt(waiting, notHandedOver) + InstallCommandText(waiting);
    }
    if (!result.error.isEmpty()) {
        if (opened && result.opened == OpenOutcome::Opened)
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
    if (!result.error.isEmpty())
        return 1;
    if (HeldBack(result))
        return 4;
    return result.opened == OpenOutcome::HandedOver && !NothingInstalled(result) ? 3 : 1;
}

namespace {
// One run's state while its packages are opened one after the other.
struct SetupRun {
    SetupJob job;
    SetupResult result;
    std::function<void(const SetupResult&)> finished;
    std::unique_ptr<QLockFile> lock;
    qsizetype next = 0;
    // While the desktop's installer has a package and the run watches dpkg for it.
    bool watching = false;
    std::chrono::steady_clock::time_point waitEnds;
};

bool InstalledAlready(const SetupRun& run, const QString& path)
{
    return run.job.installed && run.job.installed(path).as == InstalledAs::Same;
}

void EndRun(const std::shared_ptr<SetupRun>& run)
{
    SetupResult& r = run->result;
    // Only packages are known to be installed once their opener ended; an installer program that
    // was started may still run from the folder.
    if (r.opened == OpenOutcome::Opened && !r.packagePaths.isEmpty()
        && std::all_of(r.packagePaths.begin(), r.packagePaths.end(), IsPackage))
        QDir(QFileInfo(r.packagePaths.front()).absolutePath()).removeRecursively();
    RemoveInstalledLeftovers(run->job.tempRoot, run->job.installed);
    run->finished(r);
    if (run->lock)
        run->lock->unlock();
}

// The desktop's installer keeps the package it has: the packages after it that are not installed
// are named in the box, with the command that installs them all.
void EndWithTheDesktopsInstaller(const std::shared_ptr<SetupRun>& run)
{
    SetupResult& r = run->result;
    run->watching = false;
    r.opened = OpenOutcome::HandedOver;
    r.notHandedOver.clear();
    for (qsizetype i = run->next; i < r.packagePaths.size(); ++i)
        if (!InstalledAlready(*run, r.packagePaths[i]))
            r.notHandedOver << r.packagePaths[i];
    WriteLog(
        QStringLiteral("setup: the desktop's installer has ") + r.installerPath
        + (r.notHandedOver.isEmpty() ? QString() : QStringLiteral("; not handed over: ") + r.notHandedOver.join(u' ')));
    EndRun(run);
}

void OpenNext(const std::shared_ptr<SetupRun>& run);

void WatchInstall(const std::shared_ptr<SetupRun>& run)
{
    QTimer::singleShot(run->job.watchInterval, [run] {
        if (!run->watching)
            return;
        if (InstalledAlready(*run, run->result.installerPath)) {
            run->watching = false;
            OpenNext(run);
        } else if (std::chrono::steady_clock::now() >= run->waitEnds) {
            EndWithTheDesktopsInstaller(run);
        } else {
            WatchInstall(run);
        }
    });
}

void OpenNext(const std::shared_ptr<SetupRun>& run)
{
    SetupResult& r = run->result;
    while (run->next < r.packagePaths.size() && InstalledAlready(*run, r.packagePaths[run->next]))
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
        if (outcome == OpenOutcome::HandedOver && run->job.installed
            && run->job.installWait > std::chrono::milliseconds::zero()) {
            WriteLog(QStringLiteral("setup: waiting for the desktop's installer to install ") + r.installerPath);
            run->watching = true;
            run->waitEnds = std::chrono::steady_clock::now() + run->job.installWait;
            if (run->job.installing)
                run->job.installing(r.installerPath, int(run->next - 1), int(r.packagePaths.size()));
            WatchInstall(run);
            return;
        }
        if (outcome == OpenOutcome::HandedOver) {
            EndWithTheDesktopsInstaller(run);
            return;
        }
        if (outcome == OpenOutcome::NoHandler)
            WriteLog(QStringLiteral("setup: no program opens ") + r.installerPath);
        else
            WriteLog(QStringLiteral("setup: the program for ") + r.installerPath + QStringLiteral(" failed: ") + why);
        EndRun(run);
    });
}

// A carried package installed here at a newer version: none is opened, since the others would not
// match it (the web module needs the program at its own version).
bool HoldBackForNewer(const std::shared_ptr<SetupRun>& run)
{
    if (!run->job.installed)
        return false;
    SetupResult& r = run->result;
    QStringList missing;
    for (const QString& path : std::as_const(r.packagePaths)) {
        const PackageStanding standing = run->job.installed(path);
        if (standing.as == InstalledAs::Newer && !HeldBack(r))
            r.newer = standing;
        else if (standing.as == InstalledAs::Missing)
            missing << path;
    }
    if (!HeldBack(r))
        return false;
    r.notHandedOver = missing;
    WriteLog(QStringLiteral("setup: ") + r.newer.name + QStringLiteral(" ") + r.newer.installedVersion
             + QStringLiteral(" is installed, newer than ") + r.newer.version + QStringLiteral("; nothing opened"));
    QDir(QFileInfo(r.packagePaths.front()).absolutePath()).removeRecursively();
    EndRun(run);
    return true;
}
}  // namespace

EndWait StartSetup(const SetupJob& job, std::function<void(const SetupResult&)> finished)
{
    auto run = std::make_shared<SetupRun>();
    run->job = job;
    run->finished = std::move(finished);
    const EndWait endWait = [weak = std::weak_ptr<SetupRun>(run)] {
        if (const auto waiting = weak.lock(); waiting && waiting->watching)
            EndWithTheDesktopsInstaller(waiting);
    };
    SetupResult& r = run->result;
    AttachedPayload attached = ReadAttachedPayload(job.launcherFile);
    r.payload = attached.check;
    if (r.payload == PayloadCheck::Unreadable)
        r.error = SetupTexts::CannotReadLauncher(job.launcherFile, attached.reason);
    if (r.payload != PayloadCheck::Intact) {
        WriteLog(
            QStringLiteral("setup: the installer this launcher carries is damaged or unreadable; nothing written"));
        run->finished(r);
        return endWait;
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
                return endWait;
            }
            WriteLog(QStringLiteral("setup: cannot take the lock ") + job.lockFile + QStringLiteral("; going on"));
        }
    }
    RemoveInstalledLeftovers(job.tempRoot, job.installed);
    r.packagePaths = WriteInstallers(attached.files, job.tempRoot, &r.error);
    attached.files.clear();
    if (r.packagePaths.isEmpty()) {
        WriteLog(QStringLiteral("setup: ") + r.error);
        EndRun(run);
        return endWait;
    }
    r.installerPath = r.packagePaths.front();
    QString reason;
    r.configWritten = SeedServiceAddress(job.configFile, job.serviceUrl, &reason);
    if (!r.configWritten) {
        r.error = SetupTexts::CannotWriteConfig(job.configFile, reason);
        WriteLog(QStringLiteral("setup: ") + r.error);
    }
    if (!HoldBackForNewer(run))
        OpenNext(run);
    return endWait;
}
