#include "core/base/paths.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Where the program takes its files from, for each way it is laid out: only ever below its own
// prefix when that holds the program's data, whatever the environment says; the variable serves
// only a program with no files of its own beside it (a test program of the build tree).
TEST(ProgramPrefix, OnlyTheProgramsOwnPrefixWhenItHasOne)
{
    QTemporaryDir dir;
    const QString installed = dir.filePath("usr");
    const QString build = dir.filePath("build");
    const QString planted = dir.filePath("planted");
    for (const QString& prefix : {installed, build, planted})
        ASSERT_TRUE(QDir().mkpath(prefix + "/share/tesvoffice"));
    ASSERT_TRUE(QDir().mkpath(build + "/tests/core"));
    const struct {
        const char* layout;
        QString executableFolder;
        QString variable;
        QString prefix;
    } cases[] = {
        {"installed", installed + "/bin", "", installed},
        {"installed, a variable naming another folder", installed + "/bin", planted, installed},
        {"build tree", build + "/app", "", build},
        {"build tree, a variable naming another folder", build + "/app", planted, build},
        {"test program of the build tree", build + "/tests/core", build, build},
        {"test program without the variable", build + "/tests/core", "", build + "/tests"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramPrefixFor(c.executableFolder, c.variable), c.prefix) << c.layout;
}

// The folders below the prefix are those the install uses; this test program takes the build
// folder's, where the build put the modules and helpers as an install would.
TEST(ProgramPrefix, ModulesAndHelpersLieBelowThePrefix)
{
    const QString prefix = ProgramPrefix();
    EXPECT_EQ(QDir(prefix).canonicalPath(), QDir(testsupport::BinaryPath({})).canonicalPath());
    EXPECT_EQ(ProgramDataFolder(), prefix + "/share/tesvoffice/");
    EXPECT_TRUE(ProgramModuleFolder().startsWith(prefix + "/lib")) << ProgramModuleFolder().toStdString();
    EXPECT_TRUE(ProgramModuleFolder().endsWith("/tesvoffice/"));
    EXPECT_TRUE(QFileInfo::exists(ProgramModuleFolder() + "libtesvsound.so")) << ProgramModuleFolder().toStdString();
    EXPECT_TRUE(QFileInfo::exists(ProgramHelperFolder() + "wav2amr")) << ProgramHelperFolder().toStdString();
}

}  // namespace
