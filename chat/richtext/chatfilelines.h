#pragma once
#include "chat/richtext/richrecords.h"

#include <QString>

class QTextEdit;

// The file lines of a chat view. Their links are action runs (IsActionHref): a click in a
// TRichEditURL raises OnActionClick with the anchor, which FileActionFor turns into the
// link's record. Each link appends its record to `links`, which the caller owns. The to-end
// flag is that of AppendChatText.

// A link run `linkText` (Tahoma 10) that stands for opening the received file `fileName`
// saved at `savedPath`, or the folder holding it when `showsFolder` is set.
void AppendFileActionLink(QTextEdit* edit, const QString& linkText, const QString& fileName, const QString& savedPath,
                          bool showsFolder, FileActionList& links, bool toEnd);

// A link run `linkText` that stands for downloading the file `fileName` with resource id
// `resId`.
void AppendFileDownloadLink(QTextEdit* edit, const QString& linkText, const QString& resId, const QString& fileName,
                            FileActionList& links, bool toEnd);

// The lines of a received file: with `timeLine` 1 first the time; then the file's name with
// "下载完成", the folder it was saved to and the links "打开文件" and "打开所在文件夹"; or,
// with an empty `savedPath`, the name with "下载失败".
void AppendFileReceivedLines(QTextEdit* edit, const QString& fileName, const QString& savedPath, int timeLine,
                             FileActionList& links, bool toEnd);

// The line of a file offered for download: name, size and the link "下载".
void AppendFileOfferLines(QTextEdit* edit, const QString& fileName, const QString& sizeText, const QString& resId,
                          FileActionList& links, bool toEnd);

// The record of the link with anchor `actionId`; null when there is none.
FileActionRecord FileActionFor(const FileActionList& links, const QString& actionId);
