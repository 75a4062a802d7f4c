/*
 * Builds the paths of the program's folders: user data below the generic data location, program
 * files relative to the running executable, logs below the home folder. DataFolder and
 * BrowserCacheFolder also create what they name and reset its mode on each call, while the other
 * functions leave the disk unchanged.
 */
#include "core/base/paths.h"

#include "core/base/privatefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString EnsurePrivate(const QString& root, const QString& path)
{
    // The root comes first because creating the path would make a missing root only as a parent,
    // with the umask's mode.
    EnsurePrivateFolder(root);
    EnsurePrivateFolder(path);
    return path;
}

QString DataRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/tesvariData/";
}
}  // namespace

QString DataFolder()
{
    const QString folder = EnsurePrivate(DataRoot(), DataRoot() + "tesvariper/");
    // Made private here, before anything is put in them (pictures, voice, card caches), and
    // again for a folder an earlier version made by the umask.
    for (const char* kept : {"cache/", "db/"})
        EnsurePrivateFolder(folder + QLatin1String(kept));
    return folder;
}

QString DataFolderPath()
{
    return DataRoot() + "tesvariper/";
}

QString BrowserCacheFolder()
{
    return EnsurePrivate(DataRoot(), DataRoot() + "dcefcache/");
}

QString ProgramPrefixFor(const QString& executableFolder, const QString& prefixVariable)
{
    const QString own = QDir::cleanPath(executableFolder + QStringLiteral("/.."));
    // The variable counts only when the executable's parent has no share/tesvoffice.
    if (QFileInfo(own + QStringLiteral("/share/tesvoffice")).isDir() || prefixVariable.isEmpty())
        return own;
    return QDir::cleanPath(prefixVariable);
}

QString ProgramPrefix()
{
    // The link leads to the running binary, so neither the working folder nor the way it was
    // started matters.
    return ProgramPrefixFor(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath(),
                            qEnvironmentVariable("TESV_PROGRAM_PREFIX"));
}

QString ProgramDataFolder()
{
    return ProgramPrefix() + QStringLiteral("/share/tesvoffice/");
}

QString ProgramModuleFolder()
{
    return ProgramPrefix() + QStringLiteral("/" TESV_INSTALL_LIBDIR "/tesvoffice/");
}

QString ProgramHelperFolder()
{
    return ProgramPrefix() + QStringLiteral("/" TESV_INSTALL_LIBEXECDIR "/tesvoffice/");
}

QString LogFolder()
{
    return QDir::homePath() + "/tesvarilog/";
}
