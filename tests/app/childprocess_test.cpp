#include "tests/common/childprocess.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// The run script's test reads the program's output and Qt's warnings from one file: a warning
// must not overwrite a line written before it.
TEST(ChildProcess, OneFileForBothStreamsKeepsTheirOrder)
{
    QTemporaryDir dir;
    const QString both = dir.filePath("both.txt");
    testsupport::ChildProcess child;
    ASSERT_TRUE(child.Start(QStringLiteral("sh"), {"-c", "echo first; echo warning >&2; echo last"}, {}, both, both));
    ASSERT_TRUE(child.WaitFor(20000));
    EXPECT_EQ(child.ExitCode(), 0);
    EXPECT_EQ(testsupport::ReadFile(both), QByteArray("first\nwarning\nlast\n"));
}

}  // namespace
