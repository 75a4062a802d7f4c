// The child runs of the tests: on an X display of their own when started together, as ctest -j
// starts them, and each the whole of what its filter names.
#include "tests/common/owndisplay.h"

#include <future>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(OwnDisplay, RunsStartedTogetherEachGetAServerOfTheirOwn)
{
    TESV_NEED_TOOL("Xvfb");
    TESV_NEED_TOOL("xdotool");
    constexpr int kRuns = 8;
    std::vector<std::future<testsupport::CommandResult>> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(std::async(std::launch::async, [i] {
            return testsupport::RunOnOwnDisplay({"sh", "-c", "echo \"$DISPLAY\"; xdotool getdisplaygeometry"}, 60000,
                                                {640 + i, 480});
        }));
    QStringList displays;
    for (int i = 0; i < kRuns; ++i) {
        const testsupport::CommandResult r = runs[i].get();
        ASSERT_EQ(r.exitCode, 0) << "run " << i << ": " << r.err.constData();
        const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << r.out.constData();
        EXPECT_EQ(lines[1], QStringLiteral("%1 480").arg(640 + i)) << "run " << i << " met another run's screen";
        displays << lines[0];
    }
    displays.removeDuplicates();
    EXPECT_EQ(displays.size(), kRuns);
}

TEST(ThisProgram, DISABLED_RunsWhole)
{
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("GTEST_TOTAL_SHARDS"));
}

// A child run of this program runs every test its filter names, whatever shard this run is.
TEST(ThisProgram, AChildRunIsWholeNotAShard)
{
    qputenv("GTEST_TOTAL_SHARDS", "4");
    qputenv("GTEST_SHARD_INDEX", "3");
    const QStringList command = testsupport::ThisProgramWith(QStringLiteral("ThisProgram.DISABLED_RunsWhole"));
    const testsupport::CommandResult r = testsupport::Run(command.first(), command.mid(1));
    qunsetenv("GTEST_TOTAL_SHARDS");
    qunsetenv("GTEST_SHARD_INDEX");
    EXPECT_EQ(r.exitCode, 0) << r.out.constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test.")) << r.out.constData();
}

}  // namespace
