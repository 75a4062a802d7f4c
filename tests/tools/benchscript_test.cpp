#include "tests/common/childprocess.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A build folder's bench/ as CMake leaves it: its own folder and files beside the benchmarks.
// Each tiny benchmark notes its name in `ran`, so the test sees what was run and how often.
class BenchScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(build_.isValid());
        const QDir bench(build_.filePath("bench"));
        ASSERT_TRUE(bench.mkpath("CMakeFiles/a_bench.dir"));
        ASSERT_TRUE(testsupport::WriteFile(bench.filePath("cmake_install.cmake"), "# nothing\n"));
        ASSERT_TRUE(testsupport::WriteFile(bench.filePath("CTestTestfile.cmake"), "# nothing\n"));
        for (const char* name : {"a_bench", "b_bench"}) {
            const QString path = bench.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(testsupport::WriteFile(
                path, QByteArray("#!/bin/sh\necho ") + name + " >> '" + ranPath().toLocal8Bit() + "'\n"));
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        }
    }

    // Runs scripts/bench on the fixture without building; its exit code.
    int run(const QStringList& args)
    {
        qputenv("TESV_NO_BUILD", "1");
        qputenv("TESV_BUILD_DIR", build_.path().toLocal8Bit());
        testsupport::ChildProcess script;
        const QString out = build_.filePath("out.txt");
        const bool started = script.Start(testsupport::SourcePath("scripts/bench"), args, {}, out, out);
        qunsetenv("TESV_NO_BUILD");
        qunsetenv("TESV_BUILD_DIR");
        if (!started || !script.WaitFor(60000))
            return -1;
        output_ = testsupport::ReadFile(out);
        return script.ExitCode();
    }

    QString ranPath() const { return build_.filePath("ran.txt"); }
    QByteArray ran() const { return testsupport::ReadFile(ranPath()); }

    QTemporaryDir build_;
    QByteArray output_;
};

TEST_F(BenchScript, WithNoNamesRunsEveryBenchmarkAndNothingElse)
{
    EXPECT_EQ(run({}), 0) << output_.constData();
    EXPECT_EQ(ran(), "a_bench\nb_bench\n");
}

TEST_F(BenchScript, WithNamesRunsOnlyThose)
{
    EXPECT_EQ(run({"b_bench"}), 0) << output_.constData();
    EXPECT_EQ(ran(), "b_bench\n");
}

}  // namespace
