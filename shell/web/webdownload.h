#pragma once
#include <QString>

class QUrl;
class QWidget;

// Where a download that the frame at `pageAddress` (its address or its origin) asked for is
// saved: the file the user chose in the save dialog (offered the cleaned name), after the one
// question about replacing a file that exists. Empty when the frame is not of the product
// pages' origin (with a log line) or when the user cancels either question.
QString ChooseDownloadPath(QWidget* owner, const QUrl& pageAddress, const QString& suggestedName);
