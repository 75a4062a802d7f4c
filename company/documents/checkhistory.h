#pragma once
#include <QByteArray>
#include <QString>

#include <vector>

// One approver the user chose before: his name as shown, his id (the generalid the member
// picker reports) and his place in the list, 0 for the newest.
struct tagCheckHistoryUserParam {
    QString name;
    QString id;
    int sort = 0;
};

using CheckHistory = std::vector<tagCheckHistoryUserParam>;

inline constexpr int kCheckHistoryMax = 10;

// The history file of `userId` under `dataFolder` (ending in '/'): cache/users/<IdFileName of
// the id>/comdocseluserhistorylist.json, so an id from the network never picks the folder.
QString CheckHistoryPath(const QString& dataFolder, const QString& userId);
// The file of the logged-in user in the program's data folder.
QString CheckHistoryPath();

// The entries of the file, ascending by sort (equal sorts keep the file's order), at most
// kCheckHistoryMax. Anything but a sound container holding an array of objects that each
// carry a string "id", a string "name" and an integer "sort" gives an empty history.
CheckHistory ReadCheckHistory(const QString& path);

// The history after `id` was chosen through the member picker, `rows` being the history
// shown: the new approver with sort 0, then the earlier rows without his old entry, each
// with its old position + 1 as sort (so the sorts skip his old place), the oldest dropped
// when the list was full.
CheckHistory NextCheckHistory(const CheckHistory& rows, const QString& name, const QString& id);

// The plain text of the file: the compact JSON array, a line feed at the end.
QByteArray CheckHistoryText(const CheckHistory& entries);

// Replaces the file by the sealed text of `entries`, creating its folder; a failed write
// leaves the old file as it was and gives false (with a log line).
bool WriteCheckHistory(const QString& path, const CheckHistory& entries);
