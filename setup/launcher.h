#pragma once
#include "setup/attachedpayload.h"

#include <QString>

#include <functional>

// What became of handing the installer to the desktop.
enum class OpenOutcome {
    Opened,     // the program that took it ended well (or, for an executable, started)
    Failed,     // the program registered for it could not start or ended with an error
    NoHandler,  // no program here opens it: none registered, or the one registered cannot run here
};

// Called once when the program given the installer has ended: `why` holds its own words on a
// failure (empty when it said nothing).
using OpenDone = std::function<void(OpenOutcome outcome, const QString& why)>;

// Hands the written installer to the desktop. `done` may come before the opener returns (nothing
// could be started) or later, from the event loop, when the program that took it has ended.
using InstallerOpener = std::function<void(const QString& path, OpenDone done)>;

// What one run of the launcher does, with the outside world passed in so tests can
// point it at temporary folders and record what it would open.
struct SetupJob {
    QString launcherFile;  // the file the installer is read from: the launcher's own
    QString tempRoot;      // where the private folder for the installer is made
    QString configFile;    // the client's config.ini
    QString serviceUrl;    // written to [SERVER] URL
    InstallerOpener open;
};

struct SetupResult {
    PayloadCheck payload = PayloadCheck::Cut;  // anything but Intact: nothing was written, nothing opened
    QString installerPath;                     // empty when the installer could not be written
    OpenOutcome opened = OpenOutcome::NoHandler;
    QString openFailure;  // what the program for the installer said when it failed
    bool configWritten = false;
    QString error;  // which file could not be read or written and the system's reason, for the user
};

// Writes the installer into a fresh folder only this user can enter (mode 0700) below
// `tempRoot`; returns its path, or an empty text and `error` (the folder is removed again).
QString WriteInstaller(const SetupPayload& payload, const QString& tempRoot, QString* error);

// The default opener: executables are started detached, other files are handed to the
// desktop's handler for their type (a .deb to the software installer). NoHandler when no
// program on this system is registered for the file, or the one registered cannot run it
// here (it needs a terminal, or its program is missing). Otherwise the handler is waited for
// as long as it runs: without a desktop session xdg-open runs the installer itself and ends
// with it, so only its end tells whether the package was taken.
void OpenInstaller(const QString& path, OpenDone done);

// Writes only [SERVER] URL, keeping every other byte of the file; an address the file already
// holds is kept. Missing folders are made for the owner alone (0700), as the program makes its
// data folder. On failure `reason` says why, in the system's words.
bool SeedServiceAddress(const QString& configFile, const QString& url, QString* reason = nullptr);

// The shell command that installs the written package by hand (empty when there is none
// for its kind); the path is quoted for the shell when it holds anything but plain path
// characters.
QString InstallCommand(const QString& installerPath);

// The body of the failure box: the box's caption again as its first line (a window without
// a title bar never shows the caption), then what went wrong and what the user can do.
// Empty when nothing failed.
QString FailureText(const SetupResult& result);

// The launcher's exit status: 0 when nothing failed, 1 when the user was told of a failure.
int SetupExitCode(const SetupResult& result);

// The launcher's steps in order: check, write, seed, open. A payload that is cut short or not
// the one its digest was taken of, or an installer that cannot be written, ends the run; an
// address that cannot be seeded does not stop the installer being opened. `finished` is called
// once with the outcome: before this returns when no program took the installer, else when that
// program has ended.
void StartSetup(const SetupJob& job, std::function<void(const SetupResult&)> finished);
