#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

// The installer a setup launcher carries: opaque bytes and the file name to give them.
struct SetupPayload {
    QByteArray bytes;
    QString fileName;
};

// What one run of the launcher does, with the outside world passed in so tests can
// point it at temporary folders and record what it would open.
struct SetupJob {
    SetupPayload payload;
    QString tempRoot;        // where the private folder for the installer is made
    QString configFile;      // the client's config.ini
    QString serviceUrl;      // written to [SERVER] URL
    std::function<bool(const QString& path)> open;   // hands the installer to the desktop
};

struct SetupResult {
    QString installerPath;   // empty when the installer could not be written
    bool opened = false;
    bool configWritten = false;
    QString error;           // why the installer or config.ini could not be written
};

// Writes the installer into a fresh folder only this user can enter (mode 0700) below
// `tempRoot`; returns its path, or an empty text and `error`.
QString WriteInstaller(const SetupPayload& payload, const QString& tempRoot, QString* error);

// The default opener: executables are started detached, other files are opened the way
// the desktop opens them (a .deb in the software installer). Never waits.
bool OpenInstaller(const QString& path);

// Writes only [SERVER] URL, creating the folders, keeping every other byte of the file.
bool SeedServiceAddress(const QString& configFile, const QString& url);

// The launcher's steps in order: write, open, seed. An installer that cannot be written
// ends the run; one that cannot be opened does not stop the address being seeded.
SetupResult RunSetup(const SetupJob& job);

// What this build carries (payload.cpp): the installer, its SHA-256 as lower-case hex taken
// when the build was configured, and the service address to seed.
SetupPayload EmbeddedPayload();
QByteArray EmbeddedPayloadSha256();
QString EmbeddedServiceUrl();
