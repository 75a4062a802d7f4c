#pragma once
#include "setup/attachedpayload.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// What became of handing an installer to the desktop.
enum class OpenOutcome {
    Opened,      // installed: the program that took it ended well, and a package is installed at its version
    HandedOver,  // the desktop's installer has it, but the opener returned before the package was installed
    Failed,      // the program registered for it could not start, ended with an error, or wrote one
    EndedWithoutInstalling,  // the program for it ended well, but the package is not installed and
                             // nothing has it any more
    NoHandler,               // no program here opens it: none registered, or the one registered cannot run here
};

// Called once when the program given the installer has ended: `why` holds its own words on a
// failure or an end without installing (empty when it said nothing).
using OpenDone = std::function<void(OpenOutcome outcome, const QString& why)>;

// Hands the written installer to the desktop. `done` may come before the opener returns (nothing
// could be started) or later, from the event loop, when the program that took it has ended.
using InstallerOpener = std::function<void(const QString& path, OpenDone done)>;

// How the package in a file stands against the one of its name installed here, in dpkg's own order of
// versions.
enum class InstalledAs {
    Missing,        // not installed, or at an older version: the file installs or upgrades it
    Same,           // installed at the file's version
    Newer,          // installed at a newer version (or one dpkg cannot order): the file would downgrade it
    HalfInstalled,  // a newer version only unpacked or half configured: dpkg is to finish it
};

struct PackageStanding {
    InstalledAs as = InstalledAs::Missing;
    QString name;              // the package the file holds; empty when it is no package
    QString version;           // the file's version
    QString installedVersion;  // empty when none is installed
};

// Called aside, never on the window's thread, and possibly on several threads at once.
using InstalledCheck = std::function<PackageStanding(const QString& path)>;

// Told when the desktop's installer has the package `index` (from 0) of `count`, and the run
// watches for it to be installed.
using InstallingNote = std::function<void(const QString& path, int index, int count)>;

// What one run of the launcher does, with the outside world passed in so tests can
// point it at temporary folders and record what it would open.
struct SetupJob {
    QString launcherFile;  // the file the installers are read from: the launcher's own
    QString tempRoot;      // where the private folder for the installers is made
    QString configFile;    // the client's config.ini
    QString serviceUrl;    // written to [SERVER] URL
    InstallerOpener open;
    QString lockFile;          // held while a run goes on, so a second launcher does not start one too; empty: none
    InstalledCheck installed;  // packages already installed are not opened again; empty: every one is opened
    // How long a package the desktop's installer has is watched for, before the next is handed
    // over; how often dpkg is asked meanwhile. Watched only with `installed`.
    std::chrono::milliseconds installWait = std::chrono::minutes(10);
    std::chrono::milliseconds watchInterval = std::chrono::seconds(1);
    InstallingNote installing;
};

struct SetupResult {
    PayloadCheck payload = PayloadCheck::Cut;  // anything but Intact: nothing was written, nothing opened
    bool alreadyRunning = false;               // another launcher's run goes on: nothing was written
    QStringList packagePaths;                  // every installer written, in order; empty when none could be
    QString installerPath;                     // the installer the outcome tells of: the one that was handed over last
    QStringList notHandedOver;                 // packages not installed and not handed over: when the wait for the
                                               // desktop's installer ended, or under a newer version
    PackageStanding newer;                     // `as` Newer or HalfInstalled: a newer version is installed or
                                               // half installed, and nothing was opened
    OpenOutcome opened = OpenOutcome::NoHandler;
    QString openFailure;  // what the program for the installer said when it failed
    bool configWritten = false;
    QString error;  // which file could not be read or written and the system's reason, for the user
};

// Writes the installers into a fresh folder only this user can enter (mode 0700) below
// `tempRoot`; returns their paths, or none and `error` (the folder is removed again).
QStringList WriteInstallers(const QList<SetupPayload>& payloads, const QString& tempRoot, QString* error);

// The package a file holds, by the name Debian gives its files (package_version_arch.deb).
QString PackageNameOf(const QString& path);

// Whether the file is a Debian package, by its name.
bool IsPackageFile(const QString& path);

// Writes only [SERVER] URL, keeping every other byte of the file; an address the file already
// holds is kept. Missing folders are made for the owner alone (0700), as the program makes its
// data folder. On failure `reason` says why, in the system's words.
bool SeedServiceAddress(const QString& configFile, const QString& url, QString* reason = nullptr);

// The shell command that installs the written packages by hand (empty when there is none for
// their kind); each path is quoted for the shell when it holds anything but plain path
// characters, and several stand on lines of their own, continued with a backslash.
QString InstallCommand(const QStringList& installerPaths);

// The caption of the launcher's box for this result: the failure caption when something failed
// before the program was installed, otherwise a plain one. Empty when there is nothing to tell.
QString BoxCaption(const SetupResult& result);

// The body of the box: the box's caption again as its first line (a window without a title bar
// never shows the caption), then what happened and what the user can do. Empty when there is
// nothing to tell (everything installed, the address seeded).
QString FailureText(const SetupResult& result);

// The launcher's exit status: 0 when everything was installed and seeded, 3 when the desktop's
// installer still has a package (the box said what to do if it does not finish), 4 when a newer
// version is installed (nothing was), 1 when the user was told of a failure (a newer version only
// half installed among them).
int SetupExitCode(const SetupResult& result);

// Ends a run's wait for the desktop's installer now, as if its time were up: the box names what is
// not installed yet. Before anything was handed over, the run ends so as soon as it hands its
// package over. Nothing once the run has ended.
using EndWait = std::function<void()>;

// The launcher's steps in order: check, clear earlier runs' folders, write, seed, open each
// package in turn (the next once the one before is installed: when the desktop's installer has
// it, once dpkg says so within the wait). A payload that is cut short or not the one its digest
// was taken of, another launcher's run, or installers that cannot be written end the run; an
// address that cannot be seeded does not stop the installers being opened. When any carried
// package is installed at a newer version, none is opened: the others would not match it.
// `finished` is called once with the outcome, from the calling thread's event loop, when no
// program took an installer, when that program has ended, or when the wait is over. Once
// everything is installed, the written installers are removed again. Whatever waits on dpkg, the
// disk or another program runs aside (setup/aside.h): the calling thread only hands work over and
// takes the answers, and after `finished` earlier runs' folders are cleared aside.
EndWait StartSetup(const SetupJob& job, std::function<void(const SetupResult&)> finished);
