#include "core/desktop/firststart.h"

#include "core/base/inifile.h"
#include "core/base/log.h"
#include "core/base/savefile.h"
#include "core/data/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {
constexpr int kToolMs = 30000;

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes `bytes` unless the file already holds exactly them.
bool WriteIfDifferent(const QString& path, const QByteArray& bytes)
{
    if (QFile::exists(path) && ReadAll(path) == bytes)
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return SaveFileBytes(path, bytes);
}

void RunTool(const QString& tool, const QString& folder)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty())
        return;
    QProcess p;
    p.start(exe, {folder});
    if (!p.waitForFinished(kToolMs) || p.exitCode() != 0)
        WriteLog(QStringLiteral("%1 %2 failed").arg(tool, folder));
}

// TryExec: once the program is gone, the desktop ignores the entry instead of starting nothing.
QByteArray TryExecLine(const QString& program)
{
    return "TryExec=" + QString(program).replace('\\', QStringLiteral("\\\\")).toUtf8() + "\n";
}

QByteArray AutostartEntry(const QString& program)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=tesvoffice\n"
        + TryExecLine(program) + "Exec=" + DesktopExecArgument(program).toUtf8()
        + " 1\n"
          "Icon=tesvoffice\n"
          "Terminal=false\n"
          "X-GNOME-Autostart-enabled=true\n";
}

QByteArray CardFileEntry(const QString& program)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=tesvoffice\n"
        + TryExecLine(program) + "Exec=" + DesktopExecArgument(program).toUtf8()
        + " %f\n"
          "Icon=tesvoffice\n"
          "Terminal=false\n"
          "NoDisplay=true\n"
          "MimeType="
        + QByteArray(kCardFileMimeType) + ";\n";
}

// The user's own entry for card files. The package's entry claims no file type: a claim made
// for every user could be turned down per user for GLib ([Removed Associations]), but not for
// xdg-utils, which takes the system's cache as it is.
const QString kCardFileEntryName = QStringLiteral("tesvoffice-cardfile.desktop");

QString AutostartPath(const DesktopPlaces& places)
{
    return places.configHome + "/autostart/tesvoffice.desktop";
}

QString CardFileEntryPath(const DesktopPlaces& places)
{
    return places.dataHome + "/applications/" + kCardFileEntryName;
}
}  // namespace

DesktopPlaces CurrentDesktopPlaces()
{
    return {QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
            QCoreApplication::applicationFilePath()};
}

QString DesktopExecArgument(const QString& path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    // A field code starts with '%': a literal one is written twice.
    quoted.replace('%', QStringLiteral("%%"));
    // The string value's own escape comes on top of the quoting: each backslash doubles.
    quoted.replace('\\', QStringLiteral("\\\\"));
    return '"' + quoted + '"';
}

bool SetAutoRun(const DesktopPlaces& places)
{
    return WriteIfDifferent(AutostartPath(places), AutostartEntry(places.program));
}

bool RemoveAutoRun(const DesktopPlaces& places)
{
    return !QFile::exists(AutostartPath(places)) || QFile::remove(AutostartPath(places));
}

bool AssociateCardFile(const DesktopPlaces& places)
{
    const QString mimeApps = places.configHome + "/mimeapps.list";
    // A new list gets the line ends the desktop's readers expect.
    if (!QFile::exists(mimeApps))
        WriteIfDifferent(mimeApps, "[Default Applications]\n");
    const bool written = WriteIfDifferent(CardFileEntryPath(places), CardFileEntry(places.program))
        && TIniFile(mimeApps).WriteString(QStringLiteral("Default Applications"),
                                          QString::fromLatin1(kCardFileMimeType), kCardFileEntryName);
    RunTool(QStringLiteral("update-desktop-database"), places.dataHome + "/applications");
    return written;
}

bool DissociateCardFile(const DesktopPlaces& places)
{
    bool done = !QFile::exists(CardFileEntryPath(places)) || QFile::remove(CardFileEntryPath(places));
    // Only our own default goes; a handler the user chose for card files stays.
    const QString mimeApps = places.configHome + "/mimeapps.list";
    const QByteArray ours = QByteArray(kCardFileMimeType) + '=' + kCardFileEntryName.toUtf8();
    const QByteArray list = ReadAll(mimeApps);
    QList<QByteArray> lines = list.split('\n');
    const qsizetype before = lines.size();
    lines.removeIf([&ours](const QByteArray& line) { return line.trimmed() == ours; });
    if (lines.size() != before)
        done = SaveFileBytes(mimeApps, lines.join('\n')) && done;
    RunTool(QStringLiteral("update-desktop-database"), places.dataHome + "/applications");
    return done;
}

void RunFirstStart(TSettings& settings, const DesktopPlaces& places)
{
    if (!settings.AutoRun()) {
        settings.SetAutoRun(true);
        SetAutoRun(places);
    }
    if (!settings.FileAssociate()) {
        settings.SetFileAssociate(true);
        AssociateCardFile(places);
    }
}
