#include "setup/opener.h"

#include "setup/aside.h"
#include "setup/handlermessage.h"
#include "setup/packagestanding.h"
#include "setup/processtable.h"
#include "setup/setuptexts.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace {
// What is read of a handler's messages: their last part holds the reason.
constexpr qint64 kKeptHandlerOutput = 64 * 1024;

// The program xdg-open would start for this file's type, or an empty text when there is
// none (the case the desktop would answer with "no application is associated").
QString DefaultHandler(const QString& path)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    // The type as xdg-open itself will judge it, from the file's content.
    const QString type = RunQuery(xdgMime, {QStringLiteral("query"), QStringLiteral("filetype"), path});
    if (type.isEmpty())
        return {};
    return RunQuery(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
}

// The keys of a desktop entry's main group that say whether it can run a file here.
struct HandlerEntry {
    bool found = false;
    bool terminal = false;
    QString tryExec;
    QString exec;
};

HandlerEntry ReadHandlerEntry(const QString& desktopId)
{
    HandlerEntry entry;
    QFile file(QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId));
    if (desktopId.isEmpty() || !file.open(QIODevice::ReadOnly))
        return entry;
    entry.found = true;
    bool mainGroup = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('[')) {
            mainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!mainGroup || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Terminal"))
            entry.terminal = value == QLatin1String("true");
        else if (key == QLatin1String("TryExec"))
            entry.tryExec = value;
        else if (key == QLatin1String("Exec"))
            entry.exec = value;
    }
    return entry;
}

// The program's file, or an empty text when it cannot be run.
QString ProgramFile(const QString& program)
{
    if (program.isEmpty())
        return {};
    if (QFileInfo(program).isAbsolute())
        return QFileInfo(program).isExecutable() ? program : QString();
    return QStandardPaths::findExecutable(program);
}

// The file of the program a handler starts, or an empty text when none runs here: xdg-open starts
// a handler's program as it is, without a terminal, and a handler that needs one, or whose
// program is missing, would take the package and show the user nothing.
QString HandlerProgram(const QString& desktopId)
{
    const HandlerEntry entry = ReadHandlerEntry(desktopId);
    if (!entry.found || entry.terminal)
        return {};
    const QString program = ProgramFile(QProcess::splitCommand(entry.exec).value(0));
    if (!entry.tryExec.isEmpty() && ProgramFile(entry.tryExec).isEmpty())
        return {};
    return program;
}

// What tells, once the opener has ended, whether the package can still be installed by anyone.
struct AfterOpener {
    InstalledAs as = InstalledAs::Missing;
    bool stillUsed = false;  // a process has the package or runs the handler's program
};

AfterOpener LookAfterOpener(const QString& path, const QString& handler)
{
    AfterOpener seen;
    seen.as = PackageStandingOf(path).as;
    if (seen.as != InstalledAs::Same) {
        const TProcessTable table = TProcessTable::Read();
        seen.stillUsed = table.Uses(path) || (!handler.isEmpty() && table.Runs(handler));
    }
    return seen;
}

// The installer outlives the launcher and goes on after a Ctrl-C in the launcher's terminal, which
// reaches the whole of the terminal's foreground process group (a program started detached gets
// a session of its own from Qt).
void InOwnSession()
{
    ::setsid();
}

QByteArray LastPartOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(std::max<qint64>(0, file.size() - kKeptHandlerOutput));
    return file.readAll();
}

// The opener ended well. The package is installed, or the desktop's installer still has it, or
// nothing has it any more: without a desktop, xdg-open ran the handler itself, which ended
// without installing it (the user closed it, or it failed saying so only in its words).
void JudgeAfterOpener(const QString& path, const AfterOpener& seen, const OpenDone& done)
{
    if (seen.as == InstalledAs::Same)
        done(OpenOutcome::Opened, {});
    else if (seen.stillUsed)
        done(OpenOutcome::HandedOver, {});
    else
        done(OpenOutcome::EndedWithoutInstalling, HandlerMessage(LastPartOf(MessagesFileOf(path))));
}

// Hands the package to the desktop through xdg-open, which runs `handler` for it.
void StartOpener(const QString& path, const QString& handler, const OpenDone& done)
{
    const QString messages = MessagesFileOf(path);
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty() || handler.isEmpty()) {
        done(OpenOutcome::NoHandler, {});
        return;
    }
    // Without a desktop session xdg-open runs the handler itself and ends with it; with one it
    // hands the file to the desktop, which starts the handler detached (or passes the file to
    // one already running), and returns. Either way the handler may outlive the opener, so what
    // they write goes to a file that nobody closes under them.
    auto* opener = new QProcess;
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(messages);
    opener->setChildProcessModifier(InOwnSession);
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        done(OpenOutcome::Failed, opener->errorString());
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, path, handler, messages, done](int exitCode, QProcess::ExitStatus status) {
                         opener->deleteLater();
                         if (status == QProcess::CrashExit) {
                             done(OpenOutcome::Failed, SetupTexts::HandlerCrashed());
                             return;
                         }
                         if (exitCode != 0) {
                             done(OpenOutcome::Failed, HandlerMessage(LastPartOf(messages)));
                             return;
                         }
                         if (!IsPackageFile(path)) {
                             done(OpenOutcome::Opened, {});
                             return;
                         }
                         RunAside([path, handler] { return LookAfterOpener(path, handler); },
                                  [path, done](const AfterOpener& seen) { JudgeAfterOpener(path, seen, done); });
                     });
    opener->start(xdgOpen, {path});
}

}  // namespace

void OpenInstaller(const QString& path, OpenDone done)
{
    const QString messages = MessagesFileOf(path);
    if (QFileInfo(path).isExecutable()) {
        QProcess installer;
        installer.setProgram(path);
        installer.setStandardInputFile(QProcess::nullDevice());
        installer.setStandardOutputFile(messages, QIODevice::Append);
        installer.setStandardErrorFile(messages, QIODevice::Append);
        if (installer.startDetached())
            done(OpenOutcome::Opened, {});
        else
            done(OpenOutcome::Failed, qt_error_string(errno));
        return;
    }
    RunAside([path] { return HandlerProgram(DefaultHandler(path)); },
             [path, done](const QString& handler) { StartOpener(path, handler, done); });
}

QString MessagesFileOf(const QString& path)
{
    return path + QStringLiteral(".messages");
}

QString InstallerFailure(const QString& path)
{
    static const QRegularExpression error(QStringLiteral("^E: "), QRegularExpression::MultilineOption);
    const QByteArray said = LastPartOf(MessagesFileOf(path));
    return error.match(QString::fromLocal8Bit(said)).hasMatch() ? HandlerMessage(said) : QString();
}
