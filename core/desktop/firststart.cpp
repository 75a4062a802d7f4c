#include "core/desktop/firststart.h"

#include "core/base/inifile.h"
#include "core/base/log.h"
#include "core/base/savefile.h"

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

QByteArray AutostartEntry(const QString& program)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=tesvoffice\n"
           "Exec=" + DesktopExecArgument(program).toUtf8() + " 1\n"
           "Icon=tesvoffice\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

QByteArray CardFileEntry(const QString& program)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=tesvoffice\n"
           "Exec=" + DesktopExecArgument(program).toUtf8() + " %f\n"
           "Icon=tesvoffice\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "MimeType=" + QByteArray(kCardFileMimeType) + ";\n";
}

QByteArray MimePackage()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" + QByteArray(kCardFileMimeType) + "\">\n"
           "    <comment>tesvoffice card</comment>\n"
           "    <glob pattern=\"*.qoc\" case-sensitive=\"false\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

const QString kCardFileEntryName = QStringLiteral("tesvoffice-cardfile.desktop");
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
    return WriteIfDifferent(places.configHome + "/autostart/tesvoffice.desktop", AutostartEntry(places.program));
}

bool AssociateCardFile(const DesktopPlaces& places)
{
    const QString mimeFolder = places.dataHome + "/mime";
    const QString appFolder = places.dataHome + "/applications";
    const QString mimeApps = places.configHome + "/mimeapps.list";
    // A new list gets the line ends the desktop's readers expect.
    if (!QFile::exists(mimeApps))
        WriteIfDifferent(mimeApps, "[Default Applications]\n");
    const bool written = WriteIfDifferent(mimeFolder + "/packages/tesvoffice.xml", MimePackage()) &&
                         WriteIfDifferent(appFolder + '/' + kCardFileEntryName, CardFileEntry(places.program)) &&
                         TIniFile(mimeApps)
                             .WriteString(QStringLiteral("Default Applications"), QString::fromLatin1(kCardFileMimeType),
                                          kCardFileEntryName);
    RunTool(QStringLiteral("update-mime-database"), mimeFolder);
    RunTool(QStringLiteral("update-desktop-database"), appFolder);
    return written;
}

void RunFirstStart(const QString& configIni, const DesktopPlaces& places)
{
    TIniFile ini(configIni);
    if (ini.ReadInteger("SETTINGS", "AUTORUN", -1) == -1) {
        ini.WriteString("SETTINGS", "AUTORUN", QStringLiteral("1"));
        SetAutoRun(places);
    }
    if (ini.ReadInteger("SETTINGS", "FILEASSOCIATE", -1) == -1) {
        ini.WriteString("SETTINGS", "FILEASSOCIATE", QStringLiteral("1"));
        AssociateCardFile(places);
    }
}
