#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// What the running processes show of themselves in /proc: each one's command line, and for this
// user's own processes their program, the files they have open and the folder they work in.
// Enough to tell whether a program still uses a file, and whether a program runs. Processes of
// other users keep their open files to themselves: they count by their command lines alone.
class TProcessTable {
public:
    // The processes running now, this one left out.
    static TProcessTable Read();

    // Whether a process names `path` on its command line (as a path or as a file: address), or
    // has it, or anything below it, open or as its working folder.
    bool Uses(const QString& path) const;
    // Whether a process runs `program` (an absolute path): as its executable, as the command it was
    // started by, or as the script an interpreter was given.
    bool Runs(const QString& program) const;

private:
    struct Process {
        QStringList words;
        QString executable;
        QStringList open;  // open files and the working folder
    };
    QList<Process> processes_;
};
