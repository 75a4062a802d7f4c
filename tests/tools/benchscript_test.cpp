#include "tests/common/childprocess.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

// A build folder's bench/ as CMake leaves it: its own folder and files beside the benchmarks,
// the list of benchmarks (b_bench's figures are meant for a window system) and a start-up floor
// that is no benchmark. Each tiny program notes its name and the platform it was given in `ran`,
// so the test sees what was run, how often and where.
class BenchScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(build_.isValid());
        const QDir bench(build_.filePath("bench"));
        ASSERT_TRUE(bench.mkpath("CMakeFiles/a_bench.dir"));
        ASSERT_TRUE(testsupport::WriteFile(bench.filePath("cmake_install.cmake"), "# nothing\n"));
        ASSERT_TRUE(testsupport::WriteFile(bench.filePath("CTestTestfile.cmake"), "# nothing\n"));
        ASSERT_TRUE(testsupport::WriteFile(bench.filePath("benches.txt"), "a_bench\nb_bench x\n"));
        for (const char* name : {"a_bench", "b_bench", "startup_floor"})
            WriteProgram(bench.filePath(QString::fromLatin1(name)),
                         QByteArray("echo ") + name + " $QT_QPA_PLATFORM >> '" + ranPath().toLocal8Bit() + "'");
        ASSERT_TRUE(QDir(build_.path()).mkpath("tools"));
    }

    static void WriteProgram(const QString& path, const QByteArray& line)
    {
        ASSERT_TRUE(testsupport::WriteFile(path, "#!/bin/sh\n" + line + "\n"));
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }

    // A display whose X server answers `xdpyinfo` (or does not), found on PATH before the system's.
    void FakeDisplay(bool answers)
    {
        WriteProgram(build_.filePath("tools/xdpyinfo"), answers ? "exit 0" : "exit 1");
        display_ = ":77";
    }

    // Runs scripts/bench on the fixture without building; its exit code.
    int run(const QStringList& args)
    {
        const QByteArray path = qgetenv("PATH");
        const std::optional<QByteArray> display =
            qEnvironmentVariableIsSet("DISPLAY") ? std::optional(qgetenv("DISPLAY")) : std::nullopt;
        qputenv("TESV_NO_BUILD", "1");
        qputenv("TESV_BUILD_DIR", build_.path().toLocal8Bit());
        qputenv("PATH", build_.filePath("tools").toLocal8Bit() + ":" + path);
        if (display_.isEmpty())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", display_);
        testsupport::ChildProcess script;
        const QString out = build_.filePath("out.txt");
        const bool started = script.Start(testsupport::SourcePath("scripts/bench"), args, {}, out, out);
        qunsetenv("TESV_NO_BUILD");
        qunsetenv("TESV_BUILD_DIR");
        qputenv("PATH", path);
        if (display)
            qputenv("DISPLAY", *display);
        else
            qunsetenv("DISPLAY");
        if (!started || !script.WaitFor(60000))
            return -1;
        output_ = testsupport::ReadFile(out);
        return script.ExitCode();
    }

    QString ranPath() const { return build_.filePath("ran.txt"); }
    QByteArray ran() const { return testsupport::ReadFile(ranPath()); }

    QTemporaryDir build_;
    QByteArray output_;
    QByteArray display_;
};

TEST_F(BenchScript, WithNoNamesRunsEveryBenchmarkAndNoFloor)
{
    EXPECT_EQ(run({}), 0) << output_.constData();
    EXPECT_EQ(ran(), "a_bench offscreen\nb_bench offscreen\n");
    EXPECT_TRUE(output_.contains("== b_bench (offscreen: no display answers)")) << output_.constData();
}

TEST_F(BenchScript, WithNamesRunsOnlyThose)
{
    EXPECT_EQ(run({"b_bench"}), 0) << output_.constData();
    EXPECT_EQ(ran(), "b_bench offscreen\n");
}

TEST_F(BenchScript, AFloorOrAnUnknownNameIsRefusedAndNothingRuns)
{
    for (const QString& name : {QStringLiteral("startup_floor"), QStringLiteral("nope_bench")}) {
        EXPECT_EQ(run({"a_bench", name}), 2) << name.toStdString();
        EXPECT_TRUE(output_.contains("is not a benchmark")) << output_.constData();
        EXPECT_EQ(ran(), "");
    }
}

TEST_F(BenchScript, WindowSystemBenchmarksRunOnXWhenTheDisplayAnswers)
{
    FakeDisplay(true);
    EXPECT_EQ(run({}), 0) << output_.constData();
    EXPECT_EQ(ran(), "a_bench offscreen\nb_bench xcb\n");
    EXPECT_TRUE(output_.contains("== b_bench (on X, display :77)")) << output_.constData();
    EXPECT_TRUE(output_.contains("== a_bench\n")) << output_.constData();
}

TEST_F(BenchScript, ADisplayThatDoesNotAnswerMeansOffscreen)
{
    FakeDisplay(false);
    EXPECT_EQ(run({"b_bench"}), 0) << output_.constData();
    EXPECT_EQ(ran(), "b_bench offscreen\n");
    EXPECT_TRUE(output_.contains("== b_bench (offscreen: no display answers)")) << output_.constData();
}

}  // namespace
