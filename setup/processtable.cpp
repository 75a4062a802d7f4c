/*
 * Takes one snapshot of /proc and answers from it alone, so a process started after Read is not
 * seen until Read is called again. Read keeps a record for a process even when parts of it cannot
 * be read; those parts stay empty. Uses looks at command words and link targets, Runs at the
 * executable link and the first command words.
 */
#include "setup/processtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

#include <unistd.h>

namespace {
// The command line's first words: the program, then an interpreter's options and its script.
constexpr qsizetype kProgramWords = 3;

QStringList CommandLineOf(const QString& process)
{
    QFile file(process + QStringLiteral("/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    // The kernel ends each argument with a NUL, so the split leaves an empty last piece. Empty
    // arguments are dropped with it, which moves later words forward.
    for (const QByteArray& word : file.readAll().split('\0'))
        if (!word.isEmpty())
            words << QFile::decodeName(word);
    return words;
}

// The added slash keeps siblings apart: /tmp/a/b is below /tmp/a, /tmp/ab is not.
bool IsBelow(const QString& file, const QString& path)
{
    return file == path || file.startsWith(path + u'/');
}
}  // namespace

TProcessTable TProcessTable::Read()
{
    TProcessTable table;
    const QString self = QString::number(::getpid());
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        if (pid == self || !std::all_of(pid.begin(), pid.end(), [](QChar c) { return c.isDigit(); }))
            continue;
        const QString process = QStringLiteral("/proc/") + pid;
        Process seen;
        seen.words = CommandLineOf(process);
        seen.executable = QFileInfo(process + QStringLiteral("/exe")).symLinkTarget();
        const QString fds = process + QStringLiteral("/fd");
        for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
            seen.open << QFileInfo(fds + u'/' + fd).symLinkTarget();
        seen.open << QFileInfo(process + QStringLiteral("/cwd")).symLinkTarget();
        seen.open.removeAll(QString());
        table.processes_ << seen;
    }
    return table;
}

bool TProcessTable::Uses(const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    // Desktop programs are given files as file: addresses, whose path is percent-encoded.
    const QString encoded = QUrl::fromLocalFile(clean).path(QUrl::FullyEncoded);
    // A word need only contain the path, so --file=/tmp/a.deb counts for /tmp/a.deb; "/tmp/a
    // b.deb" is also found as /tmp/a%20b.deb.
    return std::any_of(processes_.begin(), processes_.end(), [&](const Process& p) {
        return std::any_of(p.words.begin(), p.words.end(),
                           [&](const QString& word) { return word.contains(clean) || word.contains(encoded); })
            || std::any_of(p.open.begin(), p.open.end(), [&](const QString& file) { return IsBelow(file, clean); });
    });
}

bool TProcessTable::Runs(const QString& program) const
{
    const QString name = QFileInfo(program).fileName();
    return std::any_of(processes_.begin(), processes_.end(), [&](const Process& p) {
        if (p.executable == program)
            return true;
        const QString command = p.words.value(0);
        // Started by its name from PATH: the command is the name alone.
        if (command == program || (!command.contains(u'/') && command == name))
            return true;
        // Takes words 1 and 2 only: "python3 -u /opt/x" matches /opt/x, while a later argument
        // that merely names the program does not count.
        const auto words = p.words.mid(1, kProgramWords - 1);
        return words.contains(program);
    });
}
