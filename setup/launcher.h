#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

// The installer a setup launcher carries: opaque bytes and the file name to give them.
struct SetupPayload {
    QByteArray bytes;
    QString fileName;
};

// What became of handing the installer to the desktop.
enum class OpenOutcome {
    Opened,     // a program took it (and is still showing it, or finished well)
    Failed,     // the program registered for it could not start or ended with an error
    NoHandler,  // no program here opens it: none registered, or the one registered cannot run here
};

// Hands the written installer to the desktop; `why` gets what the system said on failure.
using InstallerOpener = std::function<OpenOutcome(const QString& path, QString* why)>;

// What one run of the launcher does, with the outside world passed in so tests can
// point it at temporary folders and record what it would open.
struct SetupJob {
    SetupPayload payload;
    QByteArray payloadSha256;  // lower-case hex the payload's bytes must have
    QString tempRoot;          // where the private folder for the installer is made
    QString configFile;        // the client's config.ini
    QString serviceUrl;        // written to [SERVER] URL
    InstallerOpener open;
};

struct SetupResult {
    bool payloadIntact = false;  // false: nothing was written, nothing opened
    QString installerPath;       // empty when the installer could not be written
    OpenOutcome opened = OpenOutcome::NoHandler;
    QString openFailure;  // the system's words when the program for the installer failed
    bool configWritten = false;
    QString error;  // which file could not be written and the system's reason, for the user
};

// True when `bytes` have the SHA-256 `sha256Hex` (lower-case hex).
bool PayloadIntact(const QByteArray& bytes, const QByteArray& sha256Hex);

// Writes the installer into a fresh folder only this user can enter (mode 0700) below
// `tempRoot`; returns its path, or an empty text and `error` (the folder is removed again).
QString WriteInstaller(const SetupPayload& payload, const QString& tempRoot, QString* error);

// The default opener: executables are started detached, other files are handed to the
// desktop's handler for their type (a .deb to the software installer). NoHandler when no
// program on this system is registered for the file, or the one registered cannot run it
// here (it needs a terminal, or its program is missing). The handler is watched for some
// seconds: one that ends with an error in that time is Failed; one still running is left
// running, as the user's installer window.
OpenOutcome OpenInstaller(const QString& path, QString* why);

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

// The launcher's steps in order: check, write, open, seed. A payload whose digest is not the
// one built in, or an installer that cannot be written, ends the run; one that cannot be
// opened does not stop the address being seeded.
SetupResult RunSetup(const SetupJob& job);

// What this build carries (payload.cpp): the installer, its SHA-256 as lower-case hex taken
// when the build was configured, and the service address to seed: the client's own default,
// so a fresh install and a client without config.ini talk to the same service.
SetupPayload EmbeddedPayload();
QByteArray EmbeddedPayloadSha256();
QString EmbeddedServiceUrl();
