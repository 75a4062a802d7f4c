// The server-call pieces the company frames share, against the stand-in.
#include "company/companyops.h"
#include "core/base/globals.h"
#include "core/text/resultcodes.h"
#include "shell/waitbox/showinfo.h"
#include "tests/common/joiningrunner.h"
#include "tests/company/companyfixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using CompanyOps = CompanyFixture;

// Writes each member as "generalid/type" in the order received, so one list comparison checks
// identity, type and order together: an entry with id DP2 and type 1 becomes "DP2/1".
QStringList CompanyOpsIds(const std::vector<tagEnumDepartMemberParam>& level)
{
    QStringList out;
    for (const auto& m : level)
        out << QStringLiteral("%1/%2").arg(m.generalid).arg(m.type);
    return out;
}

TEST_F(CompanyOps, ADepartmentLevelHoldsEveryMemberInTheServicesOrder)
{
    TfmBaseP owner;
    owner.show();
    const auto level = FetchDepartmentLevel(owner, "DP1");
    ASSERT_TRUE(level);
    // The user's own entry is named by the user's card in the company.
    EXPECT_EQ(CompanyOpsIds(*level), (QStringList{"DP2/1", "CC1/0", "P3/0"}));
    const QList<QJsonObject> sent = Bodies("enumdepartmember");
    // Asserted, not just expected, because the lines below index the first body.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["departid"].toString(), "DP1");
    EXPECT_EQ(sent[0]["pageno"].toInt(), 0) << "all members at once";
    EXPECT_EQ(sent[0]["countperpage"].toInt(), 0);
    EXPECT_TRUE(prompter.asked.empty());
}

// Each refusal code must come back as an empty result plus exactly one prompt with that code's
// text and a blank title. Only -903 also asks for a new login, which the relogins counter records.
TEST_F(CompanyOps, AFailedLevelIsReportedOnceAndGivesNothing)
{
    const struct {
        const char* name;
        QByteArray reply;
        int times;
        int code;
        int relogins;
    } cases[] = {
        {"refused", R"({"returnCode":-2502})", 1, -2502, 0},
        {"expired", R"({"returnCode":-903})", 1, -903, 1},
    };
    for (const auto& c : cases) {
        // The prompts and the relogin counter belong to the fixture and outlast one pass of the
        // loop; left uncleared, the second case would find two prompts instead of one.
        prompter.asked.clear();
        relogins = 0;
        standin.Script("enumdepartmember", c.reply, c.times);
        TfmBaseP owner;
        owner.show();
        EXPECT_FALSE(FetchDepartmentLevel(owner, "DP1")) << c.name;
        ASSERT_EQ(prompter.asked.size(), 1u) << c.name;
        EXPECT_EQ(prompter.asked[0].text, ErrorCodeText(c.code)) << c.name;
        EXPECT_EQ(prompter.asked[0].title, "") << c.name;
        EXPECT_EQ(relogins, c.relogins) << c.name;
    }
    // An empty department is no failure.
    prompter.asked.clear();
    standin.Script("enumdepartmember", R"({"returnCode":0,"returnValue":{"tcount":0,"members":[]}})");
    TfmBaseP owner;
    owner.show();
    const auto empty = FetchDepartmentLevel(owner, "DP1");
    // The result itself is present and only the list in it is empty, which is how a caller tells
    // no members from a failed call.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(CompanyOps, AWaitBoxThatGaveUpIsAFailureAndTheLateReplyIsNeverRead)
{
    // Declared outside the block that holds the owner, so it is still there to join the request's
    // thread after the owner has been destroyed.
    testsupport::JoiningOperationRunner threads;
    const int savedTimeout = TfrmShowInfo::DefaultTimeoutMs();
    // The default is static and shared by later wait boxes, hence the saved copy put back at the
    // end. At 200 ms the box gives up before the delayed reply arrives.
    TfrmShowInfo::SetDefaultTimeoutMs(200);
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "enumdepartmember"}, {"delay", 1.0}}));
    {
        TfmBaseP owner;
        owner.show();
        EXPECT_FALSE(FetchDepartmentLevel(owner, "DP1"));
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text, ErrorCodeText(kResultRequestFailed));
    }
    // The abandoned thread ends on its own against an owner that is gone.
    threads.WaitAll();
    TfrmShowInfo::SetDefaultTimeoutMs(savedTimeout);
}

}  // namespace
