#pragma once
#include "core/base/savefile.h"
#include "core/net/transferrecord.h"

#include <atomic>

#include <QString>

class QIODevice;
class QObject;

// Files of chats, group resources and company documents move outside the JSON methods, by
// plain GET and POST on the service's ".qo" addresses (below the configured service address)
// named by resource id and start position. Every function returns the HTTP status of the
// transfer (200 on success, 0 when no complete reply came) and leaves LastMethodResult alone.
// Query values are percent-encoded, so an id from the network cannot add parameters.

// GET "download.qo" (origin 2) into `target`.
int CtrlDownloadResToStream(const QString& resid, const QString& startpos, QIODevice* target);
// With a progress bar; no window asks for it yet.
int CtrlDownloadResToStreamWithProgress(const QString& resid, const QString& startpos, QIODevice* target,
                                        QObject* progressBar);
// The same address from the record's id and start position; the record's stream receives the
// body and its counters move, `callback` is called after each move; the record's cancel flag
// abandons the transfer.
int CtrlDownloadResWithProgress(taglistattachdownparam* record, TransferCallback callback);
// GET "downloaddocfile.qo" (origin 1) into `target`.
int CtrlDownloadDocFile(const QString& resid, const QString& startpos, QIODevice* target, QObject* progressBar);

// The same downloads into a file: the body goes to a temporary file beside `targetFile`,
// which replaces the target only when the whole file arrived with status 200. Setting
// `cancel` (may be null) abandons the transfer: status 0, no file written. `access`: a file the
// user saves where he chose follows his umask.
int CtrlDownloadResToFile(const QString& resid, const QString& startpos, const QString& targetFile,
                          QObject* progressBar = nullptr, const std::atomic<bool>* cancel = nullptr,
                          SavedFileAccess access = SavedFileAccess::OwnerOnly);

// Uploads POST the bytes of `source` from byte `startpos` (the offset the upload method's
// reply named: the service holds the bytes before it) to its end. `source` is the whole file
// as a random-access device. A start position that is not a decimal offset inside the file
// sends nothing and gives 0. Setting `cancel` (may be null) abandons the upload: status 0.
// No window sends a group resource's file this way yet.
int CtrlUploadResPiece(const QString& resid, const QString& startpos, QIODevice* source, int origin,
                       QObject* progressBar, const std::atomic<bool>* cancel = nullptr);
int CtrlUploadFilePiece(const QString& resid, const QString& startpos, QIODevice* source, QObject* progressBar,
                        const std::atomic<bool>* cancel = nullptr);
int CtrlUploadDocFilePiece(const QString& resid, const QString& startpos, QIODevice* source, QObject* progressBar);

// What the service answers an upload method with when it already holds the file: nothing
// is to be sent.
constexpr int kUploadAlreadyHeld = 203;
