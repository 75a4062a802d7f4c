// A test that needs an outside tool the machine lacks skips on a developer's machine and fails
// under CI, so that CI cannot pass by skipping.
#include "tests/common/testsupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

constexpr const char* kNoSuchTool = "tesv-no-such-tool";

// Run by the case below in a child whose environment says whether it is CI.
TEST(NeedTool, DISABLED_TheToolIsNeededFirst)
{
    TESV_NEED_TOOL(kNoSuchTool);
}

TEST(NeedTool, DISABLED_TheToolServesOneCheckOnly)
{
    if (testsupport::CanCheckWith(kNoSuchTool))
        FAIL() << "a tool that is nowhere was found";
}

TEST(NeedTool, AMissingToolSkipsOnADevelopersMachineAndFailsUnderCi)
{
    struct Case {
        const char* test;
        const char* ci;
        int exitCode;
        const char* verdict;
        bool toldWhy;
    };
    const Case cases[] = {
        {"TheToolIsNeededFirst", "", 0, "[  SKIPPED ] 1 test", true},
        {"TheToolIsNeededFirst", "1", 1, "[  FAILED  ] 1 test", true},
        {"TheToolServesOneCheckOnly", "", 0, "[  PASSED  ] 1 test", false},
        {"TheToolServesOneCheckOnly", "1", 1, "[  FAILED  ] 1 test", true},
    };
    const QByteArray ci = qgetenv("TESV_CI");
    for (const Case& c : cases) {
        qputenv("TESV_CI", c.ci);
        const auto r = testsupport::Run(
            QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", QStringLiteral("--gtest_filter=NeedTool.DISABLED_%1").arg(c.test)});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.test << " TESV_CI=" << c.ci;
        EXPECT_TRUE(r.out.contains(c.verdict)) << c.test << " TESV_CI=" << c.ci << '\n' << r.out.constData();
        EXPECT_EQ(r.out.contains(kNoSuchTool), c.toldWhy)
            << c.test << " TESV_CI=" << c.ci << ": the missing tool is named";
    }
    qputenv("TESV_CI", ci);
}

}  // namespace
