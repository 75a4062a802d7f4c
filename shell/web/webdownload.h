#pragma once
#include <QString>

class QUrl;
class QWidget;

// A file name that a web page suggested, made fit to offer in the save dialog: its last path
// part only, without control or bidirectional-control characters, without leading dots or
// blanks, at most 255 bytes of UTF-8 with its extension kept; "download" when nothing is left.
QString CleanDownloadName(const QString& suggested);

// Where a download that the frame at `pageAddress` (its address or its origin) asked for is
// saved: the file the user chose in the save dialog (offered the cleaned name), after the one
// question about replacing a file that exists. Empty when the frame is not of the product
// pages' origin (with a log line) or when the user cancels either question.
QString ChooseDownloadPath(QWidget* owner, const QUrl& pageAddress, const QString& suggestedName);
