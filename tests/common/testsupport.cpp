/*
 * Gives tests their paths, temporary environment, file access and outside tools. Run passes a
 * child's three streams through files in a temporary folder, using WriteFile to lay down the input
 * and ReadFile to collect the results. Failures come back as values such as false, empty bytes or
 * exit code -1, so callers must check them. The one exception is CanCheckWith, which can also fail
 * the running test.
 */
#include "tests/common/testsupport.h"

#include "tests/common/childprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace testsupport {

QString SourcePath(const QString& relative)
{
    return QStringLiteral(TESV_SOURCE_DIR) + '/' + relative;
}

QString BinaryPath(const QString& relative)
{
    const QString root = QStringLiteral(TESV_BINARY_DIR);
    return relative.isEmpty() ? root : root + '/' + relative;
}

CommandResult Run(const QString& program, const QStringList& args, const QByteArray& input, int timeoutMs)
{
    CommandResult r;
    QTemporaryDir dir;
    const QString in = dir.filePath("in"), out = dir.filePath("out"), err = dir.filePath("err");
    if (!dir.isValid() || !WriteFile(in, input))
        return r;
    ChildProcess p;
    if (!p.Start(program, args, in, out, err))
        return r;
    // A timeout leaves the result as it was made: exit code -1 and both outputs empty, even if the
    // program had already written something.
    if (!p.WaitFor(timeoutMs)) {
        p.Kill();
        return r;
    }
    r.exitCode = p.ExitCode();
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
}

QStringList ThisProgramWith(const QString& filter)
{
    // env removes the shard variables from the new process only; with them set, gtest would run
    // just a share of the filtered tests.
    return {QStringLiteral("env"),
            QStringLiteral("-u"),
            QStringLiteral("GTEST_SHARD_INDEX"),
            QStringLiteral("-u"),
            QStringLiteral("GTEST_TOTAL_SHARDS"),
            QCoreApplication::applicationFilePath(),
            QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=") + filter};
}

bool HaveTool(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

bool UnderCi()
{
    return qEnvironmentVariable("TESV_CI") == QLatin1String("1");
}

std::string MissingTool(const QString& tool)
{
    return tool.toStdString() + " is missing: scripts/install-deps installs it";
}

bool CanCheckWith(const QString& tool)
{
    const bool here = HaveTool(tool);
    // ADD_FAILURE records the failure without returning, so the caller still gets false and can go
    // on with its other checks.
    if (!here && UnderCi())
        ADD_FAILURE() << MissingTool(tool);
    return here;
}

QString Python3()
{
    static const QString path =
        QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    return path;
}

TempHome::TempHome() : oldHome_(qgetenv("HOME")), oldData_(qgetenv("XDG_DATA_HOME"))
{
    qputenv("HOME", dir_.path().toUtf8());
    qputenv("XDG_DATA_HOME", (dir_.path() + "/.local/share").toUtf8());
}

TempHome::~TempHome()
{
    // Runs before dir_ is destroyed, so HOME no longer names the folder when it is removed.
    qputenv("HOME", oldHome_);
    // qgetenv gives empty bytes for an unset variable too, so a value that was set but empty ends
    // up unset.
    if (oldData_.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData_);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // An unreadable file and an empty one give the same result.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace testsupport
