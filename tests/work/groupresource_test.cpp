/*
 * Calls the group resource functions directly, with a scripted answer for each case, and compares
 * the returned value, the request body and the result code. RunFacadeCases works through the
 * table. A success whose answer lacks the new id returns an empty string and kResultMadeWithoutId,
 * so it can be told from a refusal.
 */
#include "core/text/resultcodes.h"
#include "tests/work/facadecase.h"
#include "work/facades/groupresource.h"

namespace {

class GroupFacadeResources : public StandinFixture {};

TEST_F(GroupFacadeResources, ResourceFacadesAsTheServiceSeesThem)
{
    // Passed by address: a null pointer leaves "attaches" out of the request, as the first case
    // shows.
    const QStringList attaches{"R1", "R2"};
    const std::vector<FacadeCase> cases = {
        {"resource without attachments", "addresource", R"({"returnCode":0,"returnValue":{"datumid":"D5"}})",
         [] { EXPECT_EQ(CtrlGroupAddResource("G1", "通知", "明天", 10, nullptr), "D5"); },
         R"({"attachcount":0,"flag":1,"groupid":"G1","remark":"明天","restype":10,"title":"通知"})", 0},
        {"resource with attachments", "addresource", R"({"returnCode":0,"returnValue":{"datumid":"D6"}})",
         [&] { EXPECT_EQ(CtrlGroupAddResource("G1", "t", "", 11, &attaches), "D6"); },
         R"({"attachcount":0,"attaches":["R1","R2"],"flag":1,"groupid":"G1","remark":"","restype":11,"title":"t"})", 0},
        {"resource whose answer lacks its id was made unnamed", "addresource", R"({"returnCode":0,"returnValue":{}})",
         [] { EXPECT_EQ(CtrlGroupAddResource("G1", "t", "", 10, nullptr), ""); },
         R"({"attachcount":0,"flag":1,"groupid":"G1","remark":"","restype":10,"title":"t"})", kResultMadeWithoutId},
        {"department resources", "enumresource", R"({"returnCode":0,"returnValue":{"datums":[],"tcount":0}})",
         [] {
             int total = -1;
             // An empty list counts as false here even though the call succeeded. The total,
             // changed from -1 to 0, shows that the answer was read.
             EXPECT_FALSE(CtrlGroupEnumResource(&total, "D1", 10, 1, 20, "", 1, 1));
             EXPECT_EQ(total, 0);
         },
         R"({"countperpage":20,"departid":"D1","like":"","manager":1,"pageno":1,"restype":10})", 0},
        {"group file refused gives no item", "uploadgroupfile",
         R"({"returnCode":-2,"returnValue":{"resid":"R1","startpos":0}})",
         [] { EXPECT_EQ(CtrlGroupUploadGroupfile("D1", "a.txt", "CHK"), nullptr); },
         R"({"checkstr":"CHK","datumid":"D1","filename":"a.txt"})", -2},
    };
    RunFacadeCases(*this, standin, cases, kUntouched);
}

}  // namespace
