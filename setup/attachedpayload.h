#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// One installer a setup launcher carries: opaque bytes and the file name to give them.
struct SetupPayload {
    QByteArray bytes;
    QString fileName;
};

// What reading the installer a launcher file carries found.
enum class PayloadCheck {
    Intact,
    Unreadable,  // the file could not be read: `reason` says why, in the system's words
    Cut,         // no trailer at the file's end: a download that stopped early
    Altered,     // the bytes are there but are not the ones the digest was taken of
};

struct AttachedPayload {
    PayloadCheck check = PayloadCheck::Cut;
    QList<SetupPayload> files;  // only when Intact: in the order they are installed
    QString reason;
};

// An installer file to attach and the name it is carried under.
struct PayloadSource {
    QString file;
    QString fileName;
};

// The launcher is its program's bytes, then the installer, its file name and a trailer of fixed
// size (a mark, both sizes and the SHA-256 of installer and name). Several installers are carried
// as one: their bytes one after the other, and in place of the name a line "SIZE NAME" for each,
// under a mark of its own. The loader maps none of what
// follows the program, so a copy cut anywhere after the program still starts and can say it is
// damaged; the trailer is read at the file's very end, which a cut takes away first.

// Writes `launcherFile`: `programFile`'s bytes with the installers attached under their names, in
// this order, runnable as the program is. False with `error` when a file cannot be read or
// written, or a name is not a plain file name.
bool AttachPayload(const QString& programFile, const QList<PayloadSource>& payloads, const QString& launcherFile,
                   QString* error);

// The installer `launcherFile` carries, once its sizes and digest have been checked; nothing of
// it is handed out otherwise.
AttachedPayload ReadAttachedPayload(const QString& launcherFile);

// True when `name` can name the installer in the launcher's private folder: one plain file
// name, no folder, not hidden.
bool PlainInstallerName(const QString& name);
