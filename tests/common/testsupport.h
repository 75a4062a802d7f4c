#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// A path below the source tree ("tests/core/data/x.ini").
QString SourcePath(const QString& relative);

// A path below the build tree ("test-artifacts"); BinaryPath({}) is the build tree itself.
QString BinaryPath(const QString& relative);

struct CommandResult {
    int exitCode = -1;  // -1 when the program could not be started
    QByteArray out;
    QByteArray err;
};

// Runs an outside tool (no shell) and waits for it, feeding `input` on its standard input.
CommandResult Run(const QString& program, const QStringList& args, const QByteArray& input = {}, int timeoutMs = 60000);

// The command that runs this test program again with only the tests `filter` names, disabled
// ones too, all of them: a gtest shard this run was given is not passed on.
QStringList ThisProgramWith(const QString& filter);

// True when `program` is on PATH.
bool HaveTool(const QString& program);

// True on the CI machine (.ci/run sets TESV_CI=1), which has every tool scripts/install-deps lists.
bool UnderCi();

// Why a test cannot go on: `tool` is not on PATH.
std::string MissingTool(const QString& tool);

// For a check a test makes only where `tool` is: true when it is on PATH. Under CI a missing
// tool also fails the running test.
bool CanCheckWith(const QString& tool);

// The Python 3 interpreter for helper scripts: the system one when present, since a version
// manager's shim first on PATH can take seconds to start.
QString Python3();

// Points HOME and XDG_DATA_HOME at a fresh temporary folder for the life of the object,
// so data, log and settings paths land there; restores both afterwards.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray oldHome_, oldData_;
};

QByteArray ReadFile(const QString& path);
bool WriteFile(const QString& path, const QByteArray& bytes);

}  // namespace testsupport

// Ends the running test when `tool` is not on PATH: skipped on a developer's machine, failed
// under CI, so that CI cannot pass by skipping the checks an outside tool makes.
#define TESV_NEED_TOOL(tool)                                                                                           \
    do {                                                                                                               \
        if (!::testsupport::HaveTool(tool)) {                                                                          \
            if (::testsupport::UnderCi())                                                                              \
                GTEST_FAIL() << ::testsupport::MissingTool(tool);                                                      \
            GTEST_SKIP() << ::testsupport::MissingTool(tool);                                                          \
        }                                                                                                              \
    } while (false)
