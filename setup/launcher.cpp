#include "setup/launcher.h"

#include "core/base/log.h"
#include "core/data/settings.h"
#include "setup/aside.h"
#include "setup/leftovers.h"
#include "setup/opener.h"
#include "setup/setuptexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {
bool IsExecutable(const QByteArray& bytes)
{
    return bytes.startsWith("\x7F"
                            "ELF")
        || bytes.startsWith("#!");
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

QString PackageNameOf(const QString& path)
{
    return QFileInfo(path).fileName().section(u'_', 0, 0);
}

bool IsPackageFile(const QString& path)
{
    return path.endsWith(QStringLiteral(".deb"), Qt::CaseInsensitive);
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
    if (std::all_of(installerPaths.begin(), installerPaths.end(), IsPackageFile)) {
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
    return result.newer.as == InstalledAs::Newer || result.newer.as == InstalledAs::HalfInstalled;
}

bool HalfInstalled(const SetupResult& result)
{
    return result.newer.as == InstalledAs::HalfInstalled;
}

bool NothingInstalled(const SetupResult& result)
{
    return Damaged(result) || result.alreadyRunning || result.packagePaths.isEmpty()
        || result.opened == OpenOutcome::NoHandler || result.opened == OpenOutcome::Failed
        || result.opened == OpenOutcome::EndedWithoutInstalling;
}
}  // namespace

QString BoxCaption(const SetupResult& result)
{
    if (HeldBack(result))
        return HalfInstalled(result) ? SetupTexts::FailureCaption() : SetupTexts::NoticeCaption();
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
    if (HalfInstalled(result))
        parts << SetupTexts::NewerHalfInstalled(result.newer.name, result.newer.installedVersion, result.newer.version,
                                                notHandedOver);
    else if (HeldBack(result))
        parts << SetupTexts::NewerInstalled(result.newer.name, result.newer.installedVersion, result.newer.version,
                                            notHandedOver);
    const bool opened = !Damaged(result) && !result.packagePaths.isEmpty() && !HeldBack(result);
    if (opened && result.opened == OpenOutcome::NoHandler)
        parts << SetupTexts::NoProgramOpensThePackage(result.installerPath) + InstallCommandText(result.packagePaths);
    if (opened && result.opened == OpenOutcome::Failed)
        parts << SetupTexts::HandlerFailed(result.installerPath, result.openFailure)
                + InstallCommandText(result.packagePaths);
    if (opened && result.opened == OpenOutcome::EndedWithoutInstalling)
        parts << SetupTexts::HandlerEndedWithoutInstalling(result.installerPath, result.openFailure)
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
        return HalfInstalled(result) ? 1 : 4;
    return result.opened == OpenOutcome::HandedOver && !NothingInstalled(result) ? 3 : 1;
}

namespace {
// Where a run stands: what the calling thread waits for.
enum class Step {
    Preparing,  // the payload is read, earlier folders cleared, the packages written (aside)
    Opening,    // the program given a package has not ended yet
    Checking,   // dpkg is asked about the packages still to open (aside)
    Watching,   // the desktop's installer has a package; dpkg is asked now and then
    Ended,
};

// One run's state while its packages are opened one after the other.
struct SetupRun {
    SetupJob job;
    SetupResult result;
    std::function<void(const SetupResult&)> finished;
    std::shared_ptr<QLockFile> lock;
    // How each written package stood when dpkg was last asked, in the order of result.packagePaths.
    QList<PackageStanding> standings;
    qsizetype next = 0;
    Step step = Step::Preparing;
    bool stopAsked = false;
    std::chrono::steady_clock::time_point waitEnds;
};

// What the run's first step made, aside.
struct Prepared {
    SetupResult result;
    std::shared_ptr<QLockFile> lock;
    QList<PackageStanding> standings;
};

QList<PackageStanding> StandingsOf(const QStringList& paths, const InstalledCheck& installed)
{
    QList<PackageStanding> standings;
    for (const QString& path : paths)
        standings << (installed ? installed(path) : PackageStanding{});
    return standings;
}

// Checks, takes the lock, clears earlier runs' folders, writes and seeds: everything up to the
// first package being opened. It waits on the disk and dpkg: aside.
Prepared Prepare(const SetupJob& job)
{
    Prepared prepared;
    SetupResult& r = prepared.result;
    AttachedPayload attached = ReadAttachedPayload(job.launcherFile);
    r.payload = attached.check;
    if (r.payload == PayloadCheck::Unreadable)
        r.error = SetupTexts::CannotReadLauncher(job.launcherFile, attached.reason);
    if (r.payload != PayloadCheck::Intact) {
        WriteLog(
            QStringLiteral("setup: the installer this launcher carries is damaged or unreadable; nothing written"));
        return prepared;
    }
    if (!job.lockFile.isEmpty()) {
        prepared.lock = std::make_shared<QLockFile>(job.lockFile);
        // Stale only when the launcher that held it is gone, however long a run takes.
        prepared.lock->setStaleLockTime(0);
        if (!prepared.lock->tryLock(0)) {
            if (prepared.lock->error() == QLockFile::LockFailedError) {
                r.alreadyRunning = true;
                WriteLog(QStringLiteral("setup: another launcher is running; nothing written"));
                return prepared;
            }
            WriteLog(QStringLiteral("setup: cannot take the lock ") + job.lockFile + QStringLiteral("; going on"));
        }
    }
    QStringList carried;
    for (const SetupPayload& payload : std::as_const(attached.files))
        carried << payload.fileName;
    RemoveLeftovers(job.tempRoot, job.installed, carried);
    r.packagePaths = WriteInstallers(attached.files, job.tempRoot, &r.error);
    attached.files.clear();
    if (r.packagePaths.isEmpty())
        return prepared;
    r.installerPath = r.packagePaths.front();
    QString reason;
    r.configWritten = SeedServiceAddress(job.configFile, job.serviceUrl, &reason);
    if (!r.configWritten) {
        r.error = SetupTexts::CannotWriteConfig(job.configFile, reason);
        WriteLog(QStringLiteral("setup: ") + r.error);
    }
    prepared.standings = StandingsOf(r.packagePaths, job.installed);
    return prepared;
}

bool InstalledAlready(const SetupRun& run, qsizetype index)
{
    return run.standings.value(index).as == InstalledAs::Same;
}

void EndRun(const std::shared_ptr<SetupRun>& run)
{
    run->step = Step::Ended;
    SetupResult& r = run->result;
    // Only packages are known to be installed once their opener ended; an installer program that
    // was started may still run from the folder.
    if (r.opened == OpenOutcome::Opened && !r.packagePaths.isEmpty()
        && std::all_of(r.packagePaths.begin(), r.packagePaths.end(), IsPackageFile))
        QDir(QFileInfo(r.packagePaths.front()).absolutePath()).removeRecursively();
    run->finished(r);
    if (run->lock)
        run->lock->unlock();
    // What this run installed may be what earlier runs' folders hold.
    if (run->job.installed)
        RunAside(
            [tempRoot = run->job.tempRoot, installed = run->job.installed] {
                RemoveLeftovers(tempRoot, installed);
                return true;
            },
            [](bool) {});
}

// The desktop's installer keeps the package it has: the packages after it that are not installed
// are named in the box, with the command that installs them all. Told by what dpkg said last, so
// that the user who stops waiting is answered at once.
void EndWithTheDesktopsInstaller(const std::shared_ptr<SetupRun>& run)
{
    SetupResult& r = run->result;
    r.opened = OpenOutcome::HandedOver;
    r.notHandedOver.clear();
    for (qsizetype i = run->next; i < r.packagePaths.size(); ++i)
        if (!InstalledAlready(*run, i))
            r.notHandedOver << r.packagePaths[i];
    WriteLog(
        QStringLiteral("setup: the desktop's installer has ") + r.installerPath
        + (r.notHandedOver.isEmpty() ? QString() : QStringLiteral("; not handed over: ") + r.notHandedOver.join(u' ')));
    EndRun(run);
}

void OpenNext(const std::shared_ptr<SetupRun>& run);

// Asks dpkg again about the package being opened and those after it, aside, then goes on with
// `then` unless the run ended meanwhile.
void CheckRest(const std::shared_ptr<SetupRun>& run, std::function<void()> then)
{
    if (!run->job.installed) {
        then();
        return;
    }
    const qsizetype from = std::max<qsizetype>(0, run->next - 1);
    const QStringList paths = run->result.packagePaths.mid(from);
    const Step step = run->step;
    RunAside([paths, installed = run->job.installed] { return StandingsOf(paths, installed); },
             [run, from, step, then = std::move(then)](const QList<PackageStanding>& standings) {
                 if (run->step != step)
                     return;
                 for (qsizetype i = 0; i < standings.size(); ++i)
                     run->standings[from + i] = standings[i];
                 then();
             });
}

// What the desktop's installer wrote of a failure, read aside, then `then` with it.
void CheckForFailure(const std::shared_ptr<SetupRun>& run, std::function<void(const QString&)> then)
{
    RunAside([path = run->result.installerPath] { return InstallerFailure(path); },
             [run, then = std::move(then)](const QString& failure) {
                 if (run->step == Step::Watching)
                     then(failure);
             });
}

void WatchInstall(const std::shared_ptr<SetupRun>& run)
{
    QTimer::singleShot(run->job.watchInterval, [run] {
        if (run->step != Step::Watching)
            return;
        CheckForFailure(run, [run](const QString& failure) {
            SetupResult& r = run->result;
            // An installer that wrote an error line has stopped: nothing installs the package now.
            if (!failure.isEmpty()) {
                r.opened = OpenOutcome::Failed;
                r.openFailure = failure;
                WriteLog(QStringLiteral("setup: the desktop's installer failed on ") + r.installerPath
                         + QStringLiteral(": ") + failure);
                EndRun(run);
                return;
            }
            CheckRest(run, [run] {
                if (InstalledAlready(*run, run->next - 1))
                    OpenNext(run);
                else if (std::chrono::steady_clock::now() >= run->waitEnds)
                    EndWithTheDesktopsInstaller(run);
                else
                    WatchInstall(run);
            });
        });
    });
}

void Opened(const std::shared_ptr<SetupRun>& run, OpenOutcome outcome, const QString& why)
{
    SetupResult& r = run->result;
    r.opened = outcome;
    r.openFailure = why;
    if (outcome == OpenOutcome::Opened) {
        run->step = Step::Checking;
        CheckRest(run, [run] { OpenNext(run); });
        return;
    }
    if (outcome == OpenOutcome::HandedOver && run->job.installed
        && run->job.installWait > std::chrono::milliseconds::zero() && !run->stopAsked) {
        WriteLog(QStringLiteral("setup: waiting for the desktop's installer to install ") + r.installerPath);
        run->step = Step::Watching;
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
    else if (outcome == OpenOutcome::EndedWithoutInstalling)
        WriteLog(QStringLiteral("setup: the program for ") + r.installerPath
                 + QStringLiteral(" ended without installing it: ") + why);
    else
        WriteLog(QStringLiteral("setup: the program for ") + r.installerPath + QStringLiteral(" failed: ") + why);
    EndRun(run);
}

void OpenNext(const std::shared_ptr<SetupRun>& run)
{
    SetupResult& r = run->result;
    while (run->next < r.packagePaths.size() && InstalledAlready(*run, run->next))
        ++run->next;
    if (run->next == r.packagePaths.size()) {
        r.opened = OpenOutcome::Opened;
        EndRun(run);
        return;
    }
    r.installerPath = r.packagePaths[run->next++];
    run->step = Step::Opening;
    run->job.open(r.installerPath, [run](OpenOutcome outcome, const QString& why) {
        if (run->step == Step::Opening)
            Opened(run, outcome, why);
    });
    // Asked to stop before the package was handed over: the program that has it keeps it.
    if (run->step == Step::Opening && run->stopAsked)
        EndWithTheDesktopsInstaller(run);
}

// A carried package installed here at a newer version, or half installed at one: none is opened,
// since the others would not match it (the web module needs the program at its own version).
bool HoldBackForNewer(const std::shared_ptr<SetupRun>& run)
{
    SetupResult& r = run->result;
    QStringList missing;
    for (qsizetype i = 0; i < r.packagePaths.size(); ++i) {
        const PackageStanding& standing = run->standings.value(i);
        const bool newer = standing.as == InstalledAs::Newer || standing.as == InstalledAs::HalfInstalled;
        if (newer && r.newer.as == InstalledAs::Missing)
            r.newer = standing;
        else if (standing.as == InstalledAs::Missing)
            missing << r.packagePaths[i];
    }
    if (r.newer.as == InstalledAs::Missing)
        return false;
    r.notHandedOver = missing;
    WriteLog(QStringLiteral("setup: ") + r.newer.name + QStringLiteral(" ") + r.newer.installedVersion
             + (r.newer.as == InstalledAs::HalfInstalled ? QStringLiteral(" is half installed")
                                                         : QStringLiteral(" is installed"))
             + QStringLiteral(", newer than ") + r.newer.version + QStringLiteral("; nothing opened"));
    QDir(QFileInfo(r.packagePaths.front()).absolutePath()).removeRecursively();
    EndRun(run);
    return true;
}

void GoOn(const std::shared_ptr<SetupRun>& run, const Prepared& prepared)
{
    run->result = prepared.result;
    run->lock = prepared.lock;
    run->standings = prepared.standings;
    const SetupResult& r = run->result;
    if (r.payload != PayloadCheck::Intact || r.alreadyRunning) {
        run->step = Step::Ended;
        run->finished(r);
        return;
    }
    if (r.packagePaths.isEmpty()) {
        WriteLog(QStringLiteral("setup: ") + r.error);
        EndRun(run);
        return;
    }
    if (!HoldBackForNewer(run))
        OpenNext(run);
}
}  // namespace

EndWait StartSetup(const SetupJob& job, std::function<void(const SetupResult&)> finished)
{
    auto run = std::make_shared<SetupRun>();
    run->job = job;
    run->finished = std::move(finished);
    // What calls back into the window stays on its thread.
    SetupJob work = job;
    work.open = {};
    work.installing = {};
    RunAside([work] { return Prepare(work); }, [run](const Prepared& prepared) { GoOn(run, prepared); });
    return [weak = std::weak_ptr<SetupRun>(run)] {
        const auto run = weak.lock();
        if (!run || run->step == Step::Ended)
            return;
        run->stopAsked = true;
        if (run->step == Step::Opening || run->step == Step::Watching)
            EndWithTheDesktopsInstaller(run);
    };
}
