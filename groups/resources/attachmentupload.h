#pragma once
#include <QString>
#include <QStringList>

#include <optional>

class TBaseForm;

// Files attached to a new notice or share: what may be attached, and the upload of the
// attached files to the service's file store before the resource is published.

// A file is taken up to 10 MiB; larger ones are refused, and so are files that cannot be read.
inline constexpr qint64 kMaxAttachmentBytes = 10485760;

enum class AttachmentCheck { Accepted, Invalid, TooLarge };
AttachmentCheck CheckAttachment(const QString& path);
// The messages for a file that is too large (with the limit in MiB) and for one that cannot
// be read.
QString TooLargeAttachmentText();
QString InvalidAttachmentText();

// What a failed upload or publication tells: `failed` and, below it, the cause that the
// operation's code names (none for code 0, a reply that only lacked the new id).
QString FailureWithCause(const QString& failed, int code);

// What the wait box names while a file moves: its name, or its whole path.
enum class UploadCaption { FileName, FullPath };

// Uploads the files in order, each behind a wait box with a progress bar, and gives their
// resource ids in the same order. A file the service already holds is not sent again. A
// missing file or a failed upload shows its message and gives nullopt: nothing is to be
// published. After a failure whose cause is an expired session the login prompt comes forward.
std::optional<QStringList> UploadAttachments(TBaseForm& form, const QStringList& paths, UploadCaption caption);
