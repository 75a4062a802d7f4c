#pragma once
#include <QByteArrayView>
#include <QString>

class QSaveFile;

// Every file the program writes goes through these, so that a full disk, a file-size limit
// or a kill leaves either the whole new file or the old one byte for byte, never a cut one.
// The program's own files are created readable and writable by their owner only (0600),
// whatever the umask: they hold a user's messages, contacts and settings. A file the user
// saves where he chose is his document and gets the modes his umask gives, as other programs'.
enum class SavedFileAccess { OwnerOnly, UserUmask };

// Opens `file` for writing; false (with a log line) when it cannot be.
bool OpenSaveFile(QSaveFile& file, SavedFileAccess access = SavedFileAccess::OwnerOnly);

// Replaces the target of `file` by what was written to it, but only once every byte has
// reached the file: QSaveFile::commit() alone reports success after a buffered write failed
// (Qt 6.4), which empties or cuts the target. On failure the writing is cancelled, the old
// file is left as it was and a log line names the reason.
bool CommitSaveFile(QSaveFile& file);

// Writes `bytes` as the whole new content of `path`.
bool SaveFileBytes(const QString& path, QByteArrayView bytes);
